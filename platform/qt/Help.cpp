/*
 * Builds a file URL with the context number as its fragment, such as 12 in manual.html#12, and
 * passes it to the desktop.
 */
#include "platform/qt/Help.h"

#include "platform/qt/TextCodec.h"

#include <QDesktopServices>

namespace talvoro {

QUrl HelpTopicUrl(const std::string& helpFile, unsigned contextId)
{
    QUrl url = QUrl::fromLocalFile(DecodeText(helpFile));
    url.setFragment(QString::number(contextId));
    return url;
}

bool OpenHelpTopic(const std::string& helpFile, unsigned contextId)
{
    if (helpFile.empty())
        return false;
    return QDesktopServices::openUrl(HelpTopicUrl(helpFile, contextId));
}

} // namespace talvoro
