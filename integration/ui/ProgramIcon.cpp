/*
 * Looks for a program's icon in three places in turn: the desktop entry that starts it, the icon
 * theme under the program's base name, and an image file beside it. OwnProgramIcon gives a null
 * icon when all three fail, and ProgramIcon then puts a general one in its place. Nothing is
 * cached, so each call may read the desktop entries again.
 */
#include "integration/ui/ProgramIcon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>

namespace talvoro {

namespace {

// Desktop entries are small; a larger file is not one.
constexpr qint64 kMaxDesktopEntryBytes = 256 * 1024;

// Resolves links, so that a link in a bin folder and the file it points to compare as equal. Qt
// gives an empty canonical path for a file that does not exist; the path is then used as it came.
QString Canonical(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// The program an Exec line starts, as a canonical path.
QString ExecProgram(const QString& exec)
{
    // Only the first word counts, so "viewer %U" is looked up as viewer on the search path. A word
    // with a slash is taken as a path already. An empty line or a program not found gives an empty
    // string, which matches no program.
    const QStringList words = QProcess::splitCommand(exec);
    if (words.isEmpty())
        return {};
    const QString program = words.front().contains('/') ? words.front()
                                                        : QStandardPaths::findExecutable(words.front());
    return program.isEmpty() ? QString() : Canonical(program);
}

// An entry may give its icon as an absolute file path or as a theme name. The existence tests make
// a missing one a null icon, so the caller goes on searching.
QIcon IconByName(const QString& name)
{
    if (QFileInfo(name).isAbsolute())
        return QFile::exists(name) ? QIcon(name) : QIcon();
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon();
}

// The Icon= of the main group of a desktop entry whose Exec starts the program.
QIcon DesktopEntryIcon(const QString& program)
{
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        for (const QFileInfo& entry : QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files)) {
            QFile file(entry.filePath());
            if (entry.size() > kMaxDesktopEntryBytes || !file.open(QIODevice::ReadOnly))
                continue;
            QString exec;
            QString icon;
            bool mainGroup = false;
            for (const QByteArray& raw : file.readAll().split('\n')) {
                const QString line = QString::fromUtf8(raw).trimmed();
                // Further groups, such as those for an entry's actions, have Exec lines of their
                // own; the flag keeps them from replacing the main one. Both keys are five
                // characters long with the equals sign, so mid(5) leaves the value.
                if (line.startsWith('['))
                    mainGroup = line == QLatin1String("[Desktop Entry]");
                else if (mainGroup && line.startsWith(QLatin1String("Exec=")))
                    exec = line.mid(5);
                else if (mainGroup && line.startsWith(QLatin1String("Icon=")))
                    icon = line.mid(5);
            }
            // The paths are compared as text, so program must already be canonical. A matching
            // entry without a usable icon does not end the search; a later entry may still supply
            // one.
            if (!icon.isEmpty() && !exec.isEmpty() && ExecProgram(exec) == program)
                if (QIcon found = IconByName(icon); !found.isNull())
                    return found;
        }
    }
    return {};
}

} // namespace

QIcon OwnProgramIcon(const std::string& programPath)
{
    const QString path = QString::fromLocal8Bit(programPath.c_str());
    const QFileInfo info(path);
    // An empty path, a folder or a missing file stops here, before any desktop entry is read.
    if (!info.isFile())
        return {};
    if (QIcon icon = DesktopEntryIcon(Canonical(path)); !icon.isNull())
        return icon;
    // completeBaseName cuts at the last dot only: "viewer.bin" is looked up as "viewer", but
    // "tool-1.2" as "tool-1".
    if (QIcon icon = IconByName(info.completeBaseName()); !icon.isNull())
        return icon;
    for (const char* extension : {".png", ".svg", ".xpm", ".ico"}) {
        const QString beside = info.dir().filePath(info.completeBaseName() + QLatin1String(extension));
        if (QFile::exists(beside))
            if (QIcon icon(beside); !icon.pixmap(16).isNull())
                return icon;
    }
    return {};
}

QIcon ProgramIcon(const std::string& programPath)
{
    if (QIcon own = OwnProgramIcon(programPath); !own.isNull())
        return own;
    // The style's file icon is used when the theme has no icon for executables. Asking the style
    // needs a running QApplication.
    return QIcon::fromTheme(QStringLiteral("application-x-executable"),
                            QApplication::style()->standardIcon(QStyle::SP_FileIcon));
}

} // namespace talvoro
