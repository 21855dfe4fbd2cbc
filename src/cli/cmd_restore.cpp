// rq7700-cli restore: a radio backup written back into the radio.
#include <QString>
#include <iostream>

#include "cli/cli_link.h"
#include "cli/command.h"
#include "codeplug/document.h"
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
        for (const QString& b : linkqt::ListBackups(folder)) std::cout << b.toStdString() << "\n";
        return 0;
    }
    if (o.positional.size() != 1) return UsageError("restore", "one backup is needed");

    Document doc;
    QString why;
    if (!linkqt::LoadBackup(QString::fromStdString(o.positional[0]), doc, &why)) {
        std::cerr << "rq7700-cli restore: cannot read the backup " << why.toStdString() << "\n";
        return 1;
    }
    return RunExchange(linkqt::LinkSession::Write, doc, o);
}

const Register reg({
    "restore",
    "write a radio backup back into the radio",
    "usage: rq7700-cli restore BACKUP [--port P] [--verify] [--yes] [--retry N] [--lang en|zh]\n"
    "       rq7700-cli restore --list FOLDER|-\n"
    "\n"
    "Every read and every write keeps a backup: the raw radio image (.img) and the data\n"
    "file decoded from it (.dat), named by date and time and by what was kept (read,\n"
    "before-write, write), in RQ7700_BACKUP_DIR or else ~/.local/share/rq7700/backups.\n"
    "Backups older than a year are removed when a new one is made.\n"
    "\n"
    "BACKUP is a backup's .dat or .img file, or its name without extension. It is written\n"
    "like `rq7700-cli write`: the radio's present memory is read and kept first.\n"
    "\n"
    "  --list F    print the backups of folder F (- for the default folder), newest first\n"
    "  --verify    read the radio back after writing and compare every written byte\n"
    "  --yes       answer \"Do you wish continue?\" with OK (needed without a terminal)\n"
    "  --retry N   answer \"Check Connection. Retry or Cancel?\" with OK up to N times\n"
    "  --lang zh   messages in Chinese\n"
    "  --root DIR  the folder that holds language/mysetup.ini and Version.ini\n"
    "\n"
    "Exit status 0 only when the write (and its verification) succeeded.\n",
    runRestore,
});

}  // namespace
}  // namespace rq::cli
