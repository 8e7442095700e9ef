// What the resident header points at: the file-name buffer of the latest
// S or L option, and the identification text that stays resident.
extern "C" {
char file_name_buffer[95];
}
extern "C" const char identification_text[] = "MACPAD v 1.0";
