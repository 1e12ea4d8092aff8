#pragma once
// Opens a help topic: <help file>#<context id>, with the desktop's viewer.

#include <QUrl>

#include <string>

namespace talvoro {

QUrl HelpTopicUrl(const std::string& helpFile, unsigned contextId);
// False when there is no help file or nothing could open it.
bool OpenHelpTopic(const std::string& helpFile, unsigned contextId);

} // namespace talvoro
