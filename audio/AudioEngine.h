#pragma once
// The wave engine: records from an input device into a RIFF WAVE file and plays
// a byte range of such a file on an output device. One direction at a time.
// It drives the devices' buffer cycle itself and tells its listener when a
// recording has closed and when a playback has ended. Every call on the UI thread.

#include "audio/WaveDevice.h"
#include "audio/WaveFile.h"
#include "platform/AudioDevice.h"
#include "platform/WaveFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace talvoro {

class CProfile;

// Engine states.
inline constexpr int kAudioIdle = 0;
inline constexpr int kAudioRecording = 1;
inline constexpr int kAudioPlaying = 2;

// Results that callers test by name (the full table is in the project's docs).
inline constexpr int kAudioOk = 0;
inline constexpr int kAudioNoInputDevice = 1;     // Init: the system has no input device
inline constexpr int kAudioDeviceNotOpened = 1;   // StartRecord: input device not opened
inline constexpr int kAudioDeviceBusy = 1;        // StartPlay: a device is already open
inline constexpr int kAudioOutputNotOpened = 2;   // StartPlay: output device not opened (also compressed files)
inline constexpr int kAudioBusyPlaying = 2;       // StartRecord: the engine is playing
inline constexpr int kAudioAlreadyRecording = 52; // StartRecord: the engine is recording
inline constexpr int kAudioFileCodeBase = 10;     // StartRecord/StartPlay: 10 + the file's code
inline constexpr int kAudioChooseCancelled = -1;  // ChooseFormat: cancelled or unchanged

// What the engine tells the window that started a recording or playback.
class AudioEngineListener {
public:
    virtual ~AudioEngineListener() = default;
    // A recording has ended and its file is closed: code 0 after StopRecord,
    // else why it stopped by itself (1 a short write, 21 a refused buffer,
    // or the device's code when it failed or vanished).
    virtual void OnAudioRecordClosed(int code) { (void)code; }
    // A playback has ended: once per playback, when the last block has played
    // and also after StopPlay (not for the restart inside Seek).
    virtual void OnAudioPlayDone() {}
};

// The device time as "%d:%02d:%02d" (hours, minutes, seconds); up to 1000 ms "0:00:00".
std::string TimeText(long long ms);

class CAudioEngine : private AudioDeviceEvents {
public:
    CAudioEngine();
    ~CAudioEngine() override;
    CAudioEngine(const CAudioEngine&) = delete;
    CAudioEngine& operator=(const CAudioEngine&) = delete;

    // The sound devices and the settings the device names come from. Without a
    // system the engine sees no devices (Init returns 1).
    void SetServices(AudioSystem* system, const CProfile* profile);
    // Driver-audio mode: asked at every StartRecord; when it answers true no
    // input device is opened and the audio arrives through WriteBytes.
    void SetDriverAudioQuery(std::function<bool()> query) { m_driverAudio = std::move(query); }

    // Set-up and format.
    int Init();
    void Release();
    bool IsInitialized() const { return m_bInitialized; }
    unsigned GetFormatSize() const { return kFormatSize; }
    // Copies a format record of `length` bytes (zeros after it): 0, or 1 when
    // not initialised or the format is not usable (the old one stays).
    int SetFormat(const void* record, std::size_t length = kFormatSize);
    // Takes the format saved in the profile, when there is one.
    void LoadSavedFormat();
    // Copies the whole record (kFormatSize bytes) into buffer and returns it.
    void* GetFormat(void* buffer) const;
    const FormatRecord& GetFormatRecord() const { return m_format; }
    WaveFormat GetWaveFormat() const { return ReadFormat(m_format.data()); }
    const std::string& GetFormatTagName() const { return m_strFormatTag; }
    const std::string& GetFormatDetails() const { return m_strFormatDetails; }
    // 0 a different format chosen, -1 cancelled or the same, 1 failure.
    int ChooseFormat(FormatChooser& chooser, const std::string& title);
    // The length of every buffer handed to a device in the current format.
    unsigned GetBufferLength() const { return BufferLength(GetWaveFormat()); }

    // Keeps the input device open from now on (the device of the settings, in
    // the current format), capturing and dropping what it hears, so that a
    // recording takes sound from its start: a device's own start can take a
    // second or more. The device stays open between recordings until
    // KeepInputOpen(false) or Release. Nothing in driver-audio mode.
    void KeepInputOpen(bool keep);
    // An input device is held open between recordings.
    bool IsInputKept() const { return m_standby != nullptr; }

    // Recording.
    int StartRecord(AudioEngineListener* window, const std::string& path, bool append);
    void StopRecord();
    // Pausing writes what the device captured before it returns.
    int PauseRecord(bool pause);
    int WriteRecorded(unsigned count);
    int WriteBytes(const void* bytes, unsigned count);
    int QueueInput();
    void CloseInput();

    // Playback.
    int OpenForPlay(const std::string& path, unsigned offset, unsigned length);
    int StartPlay(AudioEngineListener* window, const std::string& path, unsigned offset, unsigned length);
    int QueueOutput();
    void StopPlay();
    void CloseOutput();
    int PausePlay(bool pause);
    int Seek(unsigned position);

    // Position.
    int GetPosition();
    std::string GetTimeText();
    // The running device's own time (input since its last start, output since
    // the playback started); false when idle or when the device cannot say.
    bool GetDeviceTimeMs(long long& ms);

    // State: idle, recording or playing. The voice keyer marks the engine as
    // playing while it waits between two passes (SetState).
    int GetState() const { return m_nState; }
    // Whether the last recording stopped because its file could not be written.
    bool RecordWriteFailed() const { return m_bWriteFailed; }
    void SetState(int state) { m_nState = state; }
    bool IsDeviceOpen() const { return m_bDeviceOpen; }
    unsigned GetPlayLength() const { return m_nPlayLength; }
    unsigned GetStartOffset() const { return m_nStartOffset; }
    const std::string& GetPlayFileName() const { return m_strPlayFile; }
    const std::string& GetRecordFileName() const { return m_strRecordFile; }

    CWaveDevice& InputDevice() { return m_inputDevice; }
    CWaveDevice& OutputDevice() { return m_outputDevice; }

private:
    // The events of the input devices, told apart from the output's.
    class InputEvents : public AudioDeviceEvents {
    public:
        explicit InputEvents(CAudioEngine& engine) : m_engine(engine) {}
        void OnInputBuffer(int buffer, unsigned bytesRecorded) override { m_engine.OnInputBuffer(buffer, bytesRecorded); }
        void OnOutputDone(int) override {}
        void OnDeviceError(int code) override { m_engine.OnInputError(code); }

    private:
        CAudioEngine& m_engine;
    };

    void OnInputBuffer(int buffer, unsigned bytesRecorded) override;
    void OnOutputDone(int buffer) override;
    void OnDeviceError(int code) override;
    void OnInputError(int code);
    // The kept input, when it is of this device and format, becomes the
    // recording's; false when there is none such.
    bool TakeKeptInput(int device, const WaveFormat& format);
    bool IsDriverAudio() const { return m_driverAudio && m_driverAudio(); }
    void RefreshFormatTexts();
    void CloseFile();
    bool QueueInputBuffer();
    bool QueueOutputBlock(int& result);
    // The last block is queued: no data left, and the device is told.
    void EndOfData();
    // Closes a recording whose buffers have all come back and tells the window.
    void FinishRecording();
    // Runs a call later through the device queue, unless the engine is gone.
    void PostSafe(std::function<void()> call);
    void PostPlayDone();

    AudioSystem* m_pSystem = nullptr;
    const CProfile* m_pProfile = nullptr;
    std::function<bool()> m_driverAudio;
    AudioEngineListener* m_pWindow = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    std::string m_strRecordFile;
    WaveFileWriter m_writer;
    WaveFileReader m_reader;
    int m_nState = kAudioIdle;
    int m_nDataLeft = 0;
    std::uint32_t m_nBytesRead = 0;
    std::uint32_t m_nPlayLength = 0;
    bool m_bDeviceOpen = false;
    int m_nCurrentBuffer = 0;
    // The chosen format, and that of the open device and file (a played or
    // appended file's own format, which does not replace the chosen one).
    FormatRecord m_format{};
    WaveFormat m_activeFormat;
    std::unique_ptr<std::uint8_t[]> m_buffers[2];
    unsigned m_nBufferLength = 0;
    unsigned m_nQueued = 0; // buffers handed to the device and not yet back
    int m_nCloseCode = 0;   // why the recording being closed stopped
    bool m_bWriteFailed = false;
    InputEvents m_inputEvents{*this};   // before the inputs that report to it
    std::unique_ptr<AudioInput> m_input;
    std::unique_ptr<AudioOutput> m_output;
    // The input kept open between recordings, its device and format.
    bool m_bKeepInput = false;
    std::unique_ptr<AudioInput> m_standby;
    int m_nStandbyDevice = kDefaultDevice;
    WaveFormat m_standbyFormat;
    std::string m_strFormatTag;
    std::string m_strFormatDetails;
    bool m_bInitialized = false;
    std::string m_strPlayFile;
    std::uint32_t m_nStartOffset = 0;
    std::uint64_t m_nDataStart = 0;   // file offset of the played file's first audio byte
    bool m_bDataRelative = true;      // playback positions count from the data start
    std::uint32_t m_nPositionBase = 0; // position of the playback's first byte
    std::uint32_t m_nRangeEnd = 0;    // position of the end of the range played
    unsigned m_nPlayGeneration = 0;
    bool m_bSeeking = false;
    CWaveDevice m_inputDevice;
    CWaveDevice m_outputDevice;
};

} // namespace talvoro
