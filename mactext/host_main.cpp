// The command mactext: MACTEXT.EXE's converter on the build machine. It
// reads and writes the files as the DOS program does, with the same limits,
// questions and messages (standard output, CR LF lines), so macro files can
// be read and made without a DOS machine. Errors and the overwrite question
// go to standard error, the answer comes from standard input; its end
// counts as N.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "common/overwrite_question.h"
#include "mactext/run.h"

namespace {

// The DOS error code that stands for errno, as the messages tell them apart.
uint16_t dos_error_of(int error, const char* name) {
    switch (error) {
        case ENOENT: {
            const std::filesystem::path folder = std::filesystem::path(name).parent_path();
            std::error_code ignored;
            return folder.empty() || std::filesystem::is_directory(folder, ignored) ? dos_error::file_not_found
                                                                                    : dos_error::path_not_found;
        }
        case ENOTDIR: return dos_error::path_not_found;
        case EMFILE:
        case ENFILE: return dos_error::no_handle_left;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return dos_error::access_denied;
        default: return 0xFF;
    }
}

IoResult failure(const char* name) { return {dos_error_of(errno, name), false}; }

// Everything up to `count` bytes, as one DOS read gives it.
IoResult read_all(int fd, uint8_t* bytes, uint16_t count) {
    uint16_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {0xFF, false};
        if (n == 0) break;
        done = static_cast<uint16_t>(done + n);
    }
    return {done, true};
}

uint16_t write_all(int fd, const uint8_t* bytes, uint16_t count) {
    uint16_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done = static_cast<uint16_t>(done + n);
    }
    return done;
}

struct HostIo {
    IoResult read_file(const char* name, void* bytes, uint16_t count) {
        const int fd = ::open(name, O_RDONLY);
        if (fd < 0) return failure(name);
        const IoResult read = read_all(fd, static_cast<uint8_t*>(bytes), count);
        ::close(fd);
        return read;
    }
    bool may_write(const char* name) {
        const int fd = ::open(name, O_WRONLY);
        if (fd < 0) return true;
        ::close(fd);
        print_error(overwrite_question);
        return overwrite_allowed([] {
            const int c = std::getchar();
            return c == EOF ? uint8_t('N') : uint8_t(c >= 'a' && c <= 'z' ? c - 0x20 : c);
        });
    }
    IoResult write_file(const char* name, const void* bytes, uint16_t count) {
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0) return failure(name);
        const uint16_t written = write_all(fd, static_cast<const uint8_t*>(bytes), count);
        ::close(fd);
        return {written, true};
    }
    void remove(const char* name) { std::remove(name); }
    IoResult write_output(const void* bytes, uint16_t count) {
        std::fflush(stdout);
        errno = 0;
        const uint16_t written = write_all(STDOUT_FILENO, static_cast<const uint8_t*>(bytes), count);
        // A full disk takes fewer bytes; any other refusal is an error.
        if (written < count && errno != ENOSPC) return {0xFF, false};
        return {written, true};
    }
    void print(const char* message) { put(stdout, message); }
    void print_error(const char* message) { put(stderr, message); }

    static void put(std::FILE* stream, const char* message) {
        std::fwrite(message, 1, std::strcspn(message, "$"), stream);
        std::fflush(stream);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // A DOS command line holds fewer words than this.
    const uint8_t count = static_cast<uint8_t>(argc - 1 < 255 ? argc - 1 : 255);
    const auto buffers = std::make_unique<MactextBuffers>();
    HostIo io;
    return run_mactext(io, *buffers, count, argv + 1);
}
