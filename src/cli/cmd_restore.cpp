// rq7700-cli restore: a radio backup written back into the radio.
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "cli/cli_link.h"
#include "cli/cli_util.h"
#include "cli/command.h"
#include "codeplug/datafile.h"
#include "codeplug/document.h"
#include "i18n/captions.h"
#include "link/image.h"
#include "link/qt/backups.h"

namespace rq::cli {
namespace {

int runRestore(const std::vector<std::string>& args) {
    LinkOptions o;
    std::string error;
    if (!ParseLinkOptions(args, {"--list"}, o, error)) return UsageError("restore", error);
    ProgramFolder();  // the application object, before anything reads settings
    if (auto it = o.values.find("--list"); it != o.values.end()) {
        const QString folder = it->second.empty() || it->second == "-" ? linkqt::DefaultBackupFolder()
                                                                       : QString::fromStdString(it->second);
        // A folder that is not there is an error, not an empty list: the name may be
        // mistyped. The default folder simply has no backups before the first read.
        const QFileInfo info(folder);
        const bool isDefault = it->second.empty() || it->second == "-";
        if (!isDefault && (!info.isDir() || !info.isReadable() || !info.isExecutable())) {
            if (info.isDir())
                return FileErrorFor(it->second, o.language, false,
                                    std::make_error_code(std::errc::permission_denied));
            return FileErrorFor(it->second, o.language, false,
                                std::make_error_code(info.exists() ? std::errc::not_a_directory
                                                                   : std::errc::no_such_file_or_directory));
        }
        for (const QString& b : linkqt::ListBackups(folder)) std::cout << b.toStdString() << "\n";
        return 0;
    }
    if (o.positional.size() != 1) return UsageError("restore", "one backup is needed");

    // A radio image goes back byte for byte: what the editors would tidy up, and whatever
    // unused slots held, are part of what the radio held. A data file is an ordinary write.
    // The names stay the bytes they were given: a name that is not UTF-8 is still found.
    const std::string& backup = o.positional[0];
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto endsWith = [&backup](const char* suffix) {
        if (backup.size() < 4) return false;
        for (std::size_t i = 0; i < 4; ++i)
            if (std::tolower(static_cast<unsigned char>(backup[backup.size() - 4 + i])) != suffix[i]) return false;
        return true;
    };
    const bool image = endsWith(".img") || (!endsWith(".dat") && fs::exists(backup + ".img", ec));
    const std::string imagePath = endsWith(".img") ? backup : backup + ".img";
    const std::string dataPath = endsWith(".dat") ? backup : backup + ".dat";
    Document doc;
    if (!image && fs::exists(dataPath, ec)) {
        // A data file goes back as `write` sends one, after the same checks of its version
        // tag and length: a file of another release is not written into the radio here either.
        const LoadResult loaded = LoadDataFile(doc, dataPath, LoadVersionTable(SettingsRoot(o)));
        if (!loaded.ok()) {
            ReportLoadFailure(loaded, dataPath, o.language);
            return 1;
        }
        return RunExchange(linkqt::LinkSession::Write, doc, o);
    }
    // A backup whose data file is gone goes back from its image's record.
    const std::string keptPath = image ? imagePath : dataPath.substr(0, dataPath.size() - 4) + ".img";
    link::Image kept{};
    if (!linkqt::LoadBackupImage(keptPath, doc, &kept)) {
        const std::string shown = fs::exists(keptPath, ec) ? keptPath : backup;
        std::cerr << "rq7700-cli restore: "
                  << i18n::Fill(i18n::Caption("Cli.Restore.Unreadable", o.language), shown);
        // Why, when the system can say it (missing, a folder, no permission), else the length.
        const auto status = fs::status(shown, ec);
        if (!fs::exists(status)) {
            std::cerr << ": " << std::make_error_code(std::errc::no_such_file_or_directory).message();
        } else if (fs::is_directory(status)) {
            std::cerr << ": " << std::make_error_code(std::errc::is_a_directory).message();
        } else if (const auto size = fs::file_size(shown, ec);
                   !ec && size != static_cast<std::uintmax_t>(link::kImageSize)) {
            std::cerr << i18n::Fill(i18n::Caption("Cli.Restore.ImageSize", o.language), std::to_string(size),
                                    std::to_string(link::kImageSize));
        } else if (errno = 0; !ReadFileHead(shown, 1)) {
            std::cerr << ": " << std::strerror(errno ? errno : EIO);
        }
        std::cerr << "\n";
        return 1;
    }
    if (!image) return RunExchange(linkqt::LinkSession::Write, doc, o);
    return RunExchange(linkqt::LinkSession::Write, doc, o, kept);
}

const Register reg({
    "restore",
    "write a radio backup back into the radio",
    "usage: rq7700-cli restore BACKUP [--port P] [--verify] [--no-backup] [--yes] [--retry N]\n"
    "                              [--lang en|zh]\n"
    "       rq7700-cli restore --list FOLDER|-\n"
    "\n"
    "Every read and every write keeps a backup: the raw radio image (.img) and the data\n"
    "file decoded from it (.dat), named by date and time and by what was kept (read,\n"
    "before-write, write), in RQ7700_BACKUP_DIR or else ~/.local/share/rq7700/backups.\n"
    "Backups older than a year are removed when a new one is made.\n"
    "\n"
    "BACKUP is a backup's .dat or .img file, or its name without extension (its .img is\n"
    "then used). An image goes back exactly: its bytes 0x0010-0x1DDF as they were kept,\n"
    "after the radio's model, band and version are checked; --verify compares the radio\n"
    "with the image. A .dat is written like `rq7700-cli write`. Either way the radio's\n"
    "present memory is read and kept first, unless --no-backup.\n"
    "\n"
    "  --list F    print the backups of folder F (- for the default folder), newest first\n"
    "  --verify    read the radio back after writing and compare every written byte\n"
    "  --no-backup do not read and keep the radio's present memory first\n"
    "  --yes       answer \"Do you wish continue?\" with OK (needed without a terminal)\n"
    "  --retry N   answer \"Check Connection. Retry or Cancel?\" with OK up to N times\n"
    "  --lang zh   messages in Chinese (default: from the locale)\n"
    "  --root DIR  the folder that holds language/mysetup.ini and Version.ini\n"
    "\n"
    "A write stopped by Ctrl-C leaves the radio partly written; restore the before-write\n"
    "backup. --list of a folder that does not exist fails (status 1).\n",
    runRestore,
    kExchangeStatuses,
});

}  // namespace
}  // namespace rq::cli
