// The key-script file-name buffer, right behind the resident header.
extern "C" {
char key_script_name[90] = {};
}
