#include "audio/ui/AudioRecorder.h"

namespace talvoro {

CAudioRecorder* pAudioRecorder = nullptr;

CAudioRecorder::CAudioRecorder() : CMyFontDialog(IDD)
{
    setWindowTitle(QStringLiteral("Talvoro - AudioRecorder"));
}

} // namespace talvoro
