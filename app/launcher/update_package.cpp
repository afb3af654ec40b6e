// The update package: the installer, found in its archive when it comes in
// one, written out and started with the launcher's arguments.
#include "app/launcher/update.hpp"

#include "platform/base/text.hpp"
#include "platform/os/files.hpp"
#include "platform/os/process.hpp"
#include "platform/os/system.hpp"
#include "quenk-core/crypto.hpp"

#include <fmt/format.h>
#include <zip.h>

#include <unistd.h>

#include <cctype>

namespace app_launcher {

namespace fs = std::filesystem;

namespace {

enum class PackageKind { Zip, Nsis, Msi };

std::optional<PackageKind> package_kind(std::string_view data) {
    if (data.size() >= 4 && data[0] == 'P' && data[1] == 'K' &&
        ((data[2] == 3 && data[3] == 4) || (data[2] == 5 && data[3] == 6) ||
         (data[2] == 7 && data[3] == 8)))
        return PackageKind::Zip;
    if (data.starts_with("MZ")) return PackageKind::Nsis;
    if (data.starts_with(std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return PackageKind::Msi;
    return std::nullopt;
}

tl::expected<fs::path, quenk_common::LauncherError> write_installer(const fs::path& dir,
                                                                    std::string_view extension,
                                                                    std::string_view bytes) {
    fs::path path = dir / fmt::format("quenk-update-{}-{}.{}", ::getpid(),
                                      platform::text::hex(quenk_core::crypto::blake2b_512(
                                                              quenk_core::crypto::as_bytes(bytes)))
                                          .substr(0, 16),
                                      extension);
    platform::os::WriteOptions options;
    options.mode = 0755;
    auto written = platform::os::write_file_atomic(path, bytes, options);
    if (!written)
        return tl::unexpected(quenk_common::LauncherError::update(
            quenk_common::UpdateFault::InstallerWrite, written.error()));
    return path;
}

std::string installer_args(const std::vector<std::string>& args) {
    std::string out;
    for (const auto& a : args) {
        if (!out.empty()) out += ' ';
        out += a;
    }
    return out;
}

}  // namespace

tl::expected<void, quenk_common::LauncherError> install_update_package(const UpdaterConfig& config,
                                                                       std::string_view package) {
    auto kind = package_kind(package);
    if (!kind)
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::NotAnInstaller));
    fs::path dir = config.temp_dir.empty() ? fs::temp_directory_path() : config.temp_dir;

    std::string unpacked;
    std::string_view installer = package;
    std::string extension = *kind == PackageKind::Msi ? "msi" : "exe";
    if (*kind == PackageKind::Zip) {
        auto inner = installer_in_zip(package);
        if (!inner) return tl::unexpected(inner.error());
        extension = inner->first;
        unpacked = std::move(inner->second);
        installer = unpacked;
    }
    auto path = write_installer(dir, extension, installer);
    if (!path) return tl::unexpected(path.error());

    fs::path program;
    std::vector<std::string> params;
    if (extension == "exe") {
        program = *path;
        params = {"/P", "/UPDATE", "/R", "/ARGS"};
        params.insert(params.end(), config.launcher_args.begin(), config.launcher_args.end());
    } else {
        auto root = platform::os::get_env("SYSTEMROOT");
        program = root ? fs::path(*root) / "System32" / "msiexec.exe" : fs::path("msiexec.exe");
        params = {"/i",
                  path->string(),
                  "/passive",
                  "/promptrestart",
                  "AUTOLAUNCHAPP=True",
                  "LAUNCHAPPARGS=\"" + installer_args(config.launcher_args) + "\""};
    }
    auto start = config.start_installer ? config.start_installer : start_installer_process;
    return start(program, params);
}

tl::expected<void, quenk_common::LauncherError> start_installer_process(
    const fs::path& program, const std::vector<std::string>& params) {
    platform::os::Command command;
    command.program = program;
    command.args = params;
    command.search_path = !program.has_parent_path();
    auto process = platform::os::Process::spawn(command);
    if (!process)
        return tl::unexpected(quenk_common::LauncherError::update(
            quenk_common::UpdateFault::InstallerStart, process.error()));
    return {};  // the installer outlives us; its handle is let go
}

tl::expected<std::pair<std::string, std::string>, quenk_common::LauncherError> installer_in_zip(
    std::string_view data) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data.data(), data.size(), 0, &error);
    if (!source)
        return tl::unexpected(quenk_common::LauncherError::update(
            quenk_common::UpdateFault::Archive, {}, zip_error_strerror(&error)));
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        std::string text = zip_error_strerror(&error);
        zip_source_free(source);
        zip_error_fini(&error);
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::Archive, {}, text));
    }
    std::optional<std::pair<std::string, std::string>> found;
    quenk_common::LauncherError failure =
        quenk_common::LauncherError::update(quenk_common::UpdateFault::NoInstallerInArchive);
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && !found; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME))
            continue;
        std::string name = st.name;
        auto dot = name.rfind('.');
        std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
        for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != "exe" && ext != "msi") continue;
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > data.size() * 1032 + 1024 * 1024) {
            failure = quenk_common::LauncherError::update(quenk_common::UpdateFault::InstallerSize);
            break;
        }
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file) {
            failure = quenk_common::LauncherError::update(quenk_common::UpdateFault::Archive, {},
                                                          zip_strerror(archive));
            break;
        }
        std::string bytes(static_cast<std::size_t>(st.size), '\0');
        zip_int64_t n = zip_fread(file, bytes.data(), bytes.size());
        zip_fclose(file);
        if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) {
            failure = quenk_common::LauncherError::update(quenk_common::UpdateFault::ArchiveUnpack);
            break;
        }
        found.emplace(ext, std::move(bytes));
    }
    zip_close(archive);
    zip_error_fini(&error);
    if (!found) return tl::unexpected(std::move(failure));
    return std::move(*found);
}

}  // namespace app_launcher
