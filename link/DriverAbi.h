/* The interface between the program and a radio driver library
 * ("Drivers/<name>.so"). A driver author compiles against this header alone
 * (C or C++); the program binds each entry point by name with dlsym.
 *
 * - In place of a window, DrvInit and DrvSetup get a host record. The driver
 *   keeps a copy of it and calls post() from any of its threads; post queues
 *   the message for the program's user-interface thread and returns at once.
 *   post may be called from DrvInit on, until DrvStop returns.
 * - WM_DRIVER_RXBUFFER: wparam = byte count (1 to 256), lparam = a cookie that
 *   DrvGetBuffRx turns into exactly one whole CI-V frame (FE FE ... FD).
 *   WM_DRIVER_AUDIOBUFFER: wparam = size (up to 32768), lparam = a cookie for
 *   DrvGetBuffAudio; the first byte is 0 for audio data, 1 for a wave format.
 *   WM_DRIVER_HELP: wparam = a help context id.
 *   The bytes of a cookie must stay readable until the program has copied
 *   them: at least until the next DrvGetBuff* call of the same kind.
 * - DrvInit status: below 0 the link cannot start; 0 no radio; above 0
 *   connected (4: connected but off line); 10 added to any of these: the
 *   driver has a recorder of its own.
 * - DrvSendCommand runs on the program's engine thread and gets one whole
 *   CI-V frame; every other entry point runs on the user-interface thread.
 * - Mandatory: DrvInit, DrvStop, DrvSendCommand, DrvGetBuffRx and
 *   DrvIsConnected. A library without one of them is refused; the program
 *   treats any other missing entry point as "not supported".
 * - Results that are flags are int: 0 false, anything else true.
 */
#ifndef TALVORO_LINK_DRIVERABI_H
#define TALVORO_LINK_DRIVERABI_H

#define TALVORO_DRIVER_EXPORT __attribute__((visibility("default")))

/* The window messages of a driver library (WM_USER + 20, + 21, + 22). */
#define TALVORO_WM_DRIVER_RXBUFFER (0x0400 + 20)
#define TALVORO_WM_DRIVER_AUDIOBUFFER (0x0400 + 21)
#define TALVORO_WM_DRIVER_HELP (0x0400 + 22)

/* Size of each text buffer that DrvRecording may change (with its final 0). */
#define TALVORO_DRIVER_TEXT_SIZE 4096

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DrvHost {
    void* host;
    void (*post)(void* host, int msg, long wparam, long lparam);
} DrvHost;

TALVORO_DRIVER_EXPORT int DrvInit(const DrvHost* host, int msgRxBuffer, int msgAudioBuffer, int msgHelp);
TALVORO_DRIVER_EXPORT void DrvStop(void);
TALVORO_DRIVER_EXPORT const unsigned char* DrvGetBuffRx(long cookie);
TALVORO_DRIVER_EXPORT int DrvSendCommand(const unsigned char* frame, int length);
TALVORO_DRIVER_EXPORT const unsigned char* DrvGetBuffAudio(long cookie);
TALVORO_DRIVER_EXPORT void DrvSetup(const DrvHost* host, int msgHelp);
TALVORO_DRIVER_EXPORT void DrvPTT(int transmit);
TALVORO_DRIVER_EXPORT int DrvIsSupportAudio(void);
TALVORO_DRIVER_EXPORT int DrvIsSupportPTT(void);
TALVORO_DRIVER_EXPORT void DrvAudioPause(int pause);
/* The auxiliary port of the remote commands: open port n; close it; set the
 * line of the port that `port` selects (0 auxiliary, 1 CI-V) to `value`. */
TALVORO_DRIVER_EXPORT void DrvOpenCom(int port);
TALVORO_DRIVER_EXPORT void DrvCloseCom(void);
TALVORO_DRIVER_EXPORT void DrvSetDTR(int port, int value);
TALVORO_DRIVER_EXPORT void DrvSetRTS(int port, int value);
TALVORO_DRIVER_EXPORT int DrvIsConnected(void);
TALVORO_DRIVER_EXPORT void DrvAudioStop(void);
TALVORO_DRIVER_EXPORT void DrvAudioStart(void);
TALVORO_DRIVER_EXPORT int DrvSupportMainRecording(void);
TALVORO_DRIVER_EXPORT int DrvSupportRecording(void);
/* file and folder: buffers of TALVORO_DRIVER_TEXT_SIZE bytes holding a
 * 0-terminated text, which the driver may rewrite (0-terminated). */
TALVORO_DRIVER_EXPORT int DrvRecording(int start, char* file, char* folder, int append, int appendOnlyIfPresent);
TALVORO_DRIVER_EXPORT int DrvDisableLocalRecorder(void);

#ifdef __cplusplus
} /* extern "C" */

namespace talvoro {
constexpr int WM_DRIVER_RXBUFFER = TALVORO_WM_DRIVER_RXBUFFER;
constexpr int WM_DRIVER_AUDIOBUFFER = TALVORO_WM_DRIVER_AUDIOBUFFER;
constexpr int WM_DRIVER_HELP = TALVORO_WM_DRIVER_HELP;
constexpr int kDriverRxMax = 256;
constexpr int kDriverAudioMax = 32768;
} // namespace talvoro
#endif

#endif
