// Plug-ins loaded for one option (plugin_loader.hpp).
#include "plugin_loader.hpp"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>  // ElfW: the ELF types of this process's class
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "cli/message.hpp"

namespace rodtemp::cli {

namespace {
// The ELF header at the start of `path`, if the file has a whole one.
std::optional<ElfW(Ehdr)> elfHeaderOf(int fd) {
    ElfW(Ehdr) header{};
    if (::pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return std::nullopt;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return std::nullopt;
    return header;
}

// Why the file at `path` is no shared object this process can load, or ""
// when it looks like one: an ELF file of this process's class, byte order
// and machine, with its headers and every loaded segment within the file.
// dlopen maps a truncated file as it is and dies of SIGBUS on the first
// page past its end; these checks turn that into a message.
std::string unloadableBecause(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat status {};
    const bool sized = ::fstat(fd, &status) == 0;
    const std::optional<ElfW(Ehdr)> header = elfHeaderOf(fd);
    const int self = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    const std::optional<ElfW(Ehdr)> own = self >= 0 ? elfHeaderOf(self) : std::nullopt;
    if (self >= 0) ::close(self);
    std::string reason;
    if (!sized || !header) {
        reason = "not an ELF file";
    } else if (own &&
               (std::memcmp(header->e_ident, own->e_ident, EI_VERSION) != 0 || header->e_machine != own->e_machine)) {
        reason = "built for another machine";
    } else if (header->e_type != ET_DYN || header->e_phentsize != sizeof(ElfW(Phdr))) {
        reason = "not a shared object";
    } else {
        const auto size = static_cast<std::uint64_t>(status.st_size);
        auto within = [size](std::uint64_t offset, std::uint64_t length) {
            return offset <= size && length <= size - offset;
        };
        bool whole = within(header->e_phoff, std::uint64_t{header->e_phnum} * sizeof(ElfW(Phdr))) &&
                     within(header->e_shoff, std::uint64_t{header->e_shnum} * header->e_shentsize);
        for (unsigned i = 0; whole && i < header->e_phnum; ++i) {
            ElfW(Phdr) segment{};
            const auto at = static_cast<off_t>(header->e_phoff + i * sizeof segment);
            whole = ::pread(fd, &segment, sizeof segment, at) == static_cast<ssize_t>(sizeof segment) &&
                    (segment.p_type != PT_LOAD || within(segment.p_offset, segment.p_filesz));
        }
        if (!whole) reason = "the file is cut short";
    }
    ::close(fd);
    return reason;
}

}  // namespace

void* pluginSymbol(const char* relativePath, const char* symbol, const std::string& option, const std::string& noun,
                   std::string& error) {
    const std::string what = option + ": cannot load the " + noun + ": ";
    std::error_code failure;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) {
        error = option + ": cannot find the " + noun + ": /proc/self/exe: " + failure.message();
        return nullptr;
    }
    const std::filesystem::path path = (self.parent_path() / relativePath).lexically_normal();
    if (const std::string reason = unloadableBecause(path); !reason.empty()) {
        error = what + printable(path.string()) + ": " + reason;
        return nullptr;
    }
    // RTLD_NOW: a library the plug-in needs and cannot have is reported here,
    // by name, rather than ending the run halfway.
    void* plugin = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (plugin == nullptr) {
        error = what + printable(::dlerror());
        return nullptr;
    }
    void* found = ::dlsym(plugin, symbol);
    if (found == nullptr) {
        error = what + printable(::dlerror());
        ::dlclose(plugin);
        return nullptr;
    }
    // Never closed: Qt is not made to be unloaded, nor ICU, and the run ends
    // soon after.
    return found;
}

}  // namespace rodtemp::cli
