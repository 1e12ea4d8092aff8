/*
 * Records sound into a file and plays files back, with one engine state for both, so that they
 * exclude each other. Two buffers take turns: a filled input buffer is written and queued again in
 * OnInputBuffer, and a finished output buffer makes OnOutputDone read the next block. SetServices
 * and Init come before anything else, and Release ends what runs and frees the buffers. Stopping a
 * device recording is a two-step matter: the state goes idle first, and the file closes when the
 * last buffer is back. Driver audio has no device; its bytes come in through WriteBytes.
 */
#include "audio/AudioEngine.h"

#include "core/Profile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace talvoro {

namespace {

constexpr long long kMsPerSecond = 1000;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;

// Results of the playback and recording starts.
constexpr int kRecordBufferRefused = 21;
// The numbers overlap between the groups: 21 is a refused record buffer and also a seek without a
// device. A code has a meaning only together with the method that returned it.
constexpr int kRecordStartFailed = 5;
constexpr int kPlayFirstBlockRefused = 4;
constexpr int kShortWrite = 1;
// Results of Seek.
constexpr int kSeekBeyondRange = 20;
constexpr int kSeekNoDevice = 21;
constexpr int kSeekNoFile = 22;
constexpr int kSeekRecording = 23;
// Results of OpenForPlay of their own.
constexpr int kFileNotOpened = 1;
constexpr int kOffsetOutOfRange = 8;
// Init failures.
constexpr int kInitBuffersNotAllocated = 41;

} // namespace

// Up to one second, negative values included, the text is zero; above that, fractions are cut off.
// For 3725000 ms: 3725 s are 1 hour with 125 s left, which are 2 minutes and 5 s, so "1:02:05".
std::string TimeText(long long ms)
{
    if (ms <= kMsPerSecond)
        return "0:00:00";
    long long s = ms / kMsPerSecond;
    const long long hours = s / kSecondsPerHour;
    s %= kSecondsPerHour;
    const long long minutes = s / kSecondsPerMinute;
    s %= kSecondsPerMinute;
    return fmt::format("{}:{:02}:{:02}", hours, minutes, s);
}

CAudioEngine::CAudioEngine() = default;

// Release returns early on an engine that was not initialised, so the devices and the file are
// closed here once more. Calls still waiting in the audio system lose their m_alive and are
// dropped.
CAudioEngine::~CAudioEngine()
{
    Release();
    m_input.reset();
    m_output.reset();
    m_writer.Close();
}

// Both pointers are borrowed and must outlive the engine. Call it before Init, which fails without
// a system; the profile may be null.
void CAudioEngine::SetServices(AudioSystem* system, const CProfile* profile)
{
    m_pSystem = system;
    m_pProfile = profile;
    m_inputDevice.SetServices(system, profile);
    m_outputDevice.SetServices(system, profile);
}

// ---- Set-up and format ----

int CAudioEngine::Init()
{
    // A second call is harmless and keeps the format that was set in the meantime.
    if (m_bInitialized)
        return kAudioOk;
    // An input device is demanded even if the engine is to be used for playback alone.
    if (!m_pSystem || m_pSystem->InputDeviceNames().empty())
        return kAudioNoInputDevice;
    m_inputDevice.SelectFromSettings(true);
    // Starts from the default format. A saved one has to be loaded after Init, because SetFormat
    // refuses to work before it.
    m_format = MakeFormatRecord(WaveFormat{});
    m_activeFormat = WaveFormat{};
    RefreshFormatTexts();
    for (auto& buffer : m_buffers) {
        // The nothrow form gives null instead of an exception. If the second buffer fails, the
        // first is freed too, so a failed Init leaves no memory behind and can be tried again.
        buffer.reset(new (std::nothrow) std::uint8_t[kAudioBufferSize]);
        if (!buffer) {
            m_buffers[0].reset();
            m_buffers[1].reset();
            return kInitBuffersNotAllocated;
        }
    }
    m_bInitialized = true;
    return kAudioOk;
}

void CAudioEngine::Release()
{
    if (!m_bInitialized)
        return;
    // Whatever runs ends first, its file complete; the window is not told any more.
    m_pWindow = nullptr;
    // Cleared before StopRecord, or CloseInput would put the device aside as the standby instead
    // of closing it.
    m_bKeepInput = false;
    m_standby.reset();
    if (m_nState == kAudioRecording)
        StopRecord();
    if (m_bDeviceOpen && m_output)
        StopPlay();
    // StopRecord has only asked for the buffers. Delivering them now lets OnInputBuffer write the
    // last sound and close the file while the memory still exists.
    if (m_bDeviceOpen && m_pSystem)
        m_pSystem->DeliverPending();
    // Still set if the deliveries did not finish the recording; then it is closed by force.
    if (m_input) {
        m_input->Reset();
        m_input.reset();
    }
    m_output.reset();
    m_bDeviceOpen = false;
    CloseFile();
    m_nState = kAudioIdle;
    // The buffers go after both devices, which were given their addresses.
    m_buffers[0].reset();
    m_buffers[1].reset();
    m_bInitialized = false;
}

// A record longer than kFormatSize is cut and a shorter one is filled up with zeros. The check
// sees the number of bytes really copied. On a refusal the former format stays, and a running
// recording is not affected, as it uses m_activeFormat.
int CAudioEngine::SetFormat(const void* record, std::size_t length)
{
    if (!m_bInitialized || !record)
        return 1;
    FormatRecord copy{};
    const std::size_t n = std::min<std::size_t>(length, kFormatSize);
    std::memcpy(copy.data(), record, n);
    if (!IsFormatUsable(copy.data(), n))
        return 1;
    m_format = copy;
    RefreshFormatTexts();
    return kAudioOk;
}

// A missing, empty or refused saved format leaves the current one in place, without an error.
void CAudioEngine::LoadSavedFormat()
{
    std::vector<std::uint8_t> format;
    if (m_pProfile && m_pProfile->GetProfileBinary(kAudioRecorderSection, kAudioFormatKey, format) && !format.empty())
        SetFormat(format.data(), format.size());
}

// A given buffer must hold kFormatSize bytes. For null a new array is made, which the caller then
// owns and has to free with delete[] as std::uint8_t.
void* CAudioEngine::GetFormat(void* buffer) const
{
    if (!buffer)
        buffer = new std::uint8_t[kFormatSize];
    std::memcpy(buffer, m_format.data(), kFormatSize);
    return buffer;
}

// A negative answer of the chooser means cancelled, a positive one an error.
int CAudioEngine::ChooseFormat(FormatChooser& chooser, const std::string& title)
{
    WaveFormat chosen = GetWaveFormat();
    const int rc = chooser.Choose(title, chosen);
    if (rc != 0)
        return rc < 0 ? kAudioChooseCancelled : 1;
    const FormatRecord record = MakeFormatRecord(chosen);
    // Choosing the same format again counts as cancelled, so kAudioOk tells the caller that
    // something changed. Only the header part of the record is compared.
    if (std::equal(record.begin(), record.begin() + kFormatHeaderSize, m_format.begin()))
        return kAudioChooseCancelled;
    if (!IsFormatUsable(record.data(), record.size()))
        return 1;
    m_format = record;
    RefreshFormatTexts();
    return kAudioOk;
}

void CAudioEngine::RefreshFormatTexts()
{
    const WaveFormat f = GetWaveFormat();
    m_strFormatTag = FormatTagName(f);
    m_strFormatDetails = FormatDetails(f);
}

// ---- Recording ----

void CAudioEngine::KeepInputOpen(bool keep)
{
    // Keeping needs an initialised engine, a system and a real device; with driver audio there is
    // nothing to hold open.
    m_bKeepInput = keep && m_bInitialized && m_pSystem && !IsDriverAudio();
    if (!m_bKeepInput) {
        m_standby.reset();
        return;
    }
    // A recording's device comes back to be kept when it ends.
    if (m_input)
        return;
    // The settings are read again first, so a device changed there shows up in the comparison
    // below and replaces the kept one.
    m_inputDevice.SelectFromSettings(true);
    const int device = m_inputDevice.GetDevice();
    const WaveFormat format = GetWaveFormat();
    if (m_standby && m_nStandbyDevice == device && m_standbyFormat == format)
        return;
    m_standby.reset();
    // Started once and reset: capturing, and dropping it until a recording starts.
    if (m_pSystem->OpenInput(device, format, m_inputEvents, m_standby) != kDeviceOk || m_standby->Start() != kDeviceOk ||
        m_standby->Reset() != kDeviceOk) {
        // A failure is not reported: StartRecord finds no kept device and opens one itself.
        m_standby.reset();
        return;
    }
    m_nStandbyDevice = device;
    m_standbyFormat = format;
}

// Gives the kept device to m_input if it fits both device number and format. One that does not fit
// is closed at once, so that it is out of the way when StartRecord opens another.
bool CAudioEngine::TakeKeptInput(int device, const WaveFormat& format)
{
    if (!m_standby)
        return false;
    if (m_nStandbyDevice != device || m_standbyFormat != format) {
        m_standby.reset();
        return false;
    }
    m_input = std::move(m_standby);
    return true;
}

// The file and the device are opened in an order that leaves little to undo on failure. File
// errors come back as kAudioFileCodeBase plus the writer's code, which keeps them apart from
// device errors. The listener is told of the end of a recording that started, not of a failed
// start.
int CAudioEngine::StartRecord(AudioEngineListener* window, const std::string& path, bool append)
{
    if (!m_bInitialized)
        return kAudioDeviceNotOpened;
    // A device still handing back its last buffers finishes first.
    if (m_nState == kAudioIdle && (m_bDeviceOpen || m_writer.IsOpen()))
        m_pSystem->DeliverPending();
    if (m_nState == kAudioPlaying || m_output)
        return kAudioBusyPlaying;
    // Also true while an earlier recording is stopped but its last buffers are not back yet.
    if (m_nState == kAudioRecording || m_bDeviceOpen || m_writer.IsOpen())
        return kAudioAlreadyRecording;

    m_inputDevice.SelectFromSettings(true);
    m_strRecordFile = path;
    m_nCloseCode = 0;
    m_bWriteFailed = false;
    const bool driverAudio = IsDriverAudio();
    // An appended file keeps its own format: read it before the device opens.
    if (append) {
        FormatRecord fileFormat{};
        if (const int rc = m_writer.OpenAppend(path, fileFormat); rc != 0)
            return kAudioFileCodeBase + rc;
        m_activeFormat = ReadFormat(fileFormat.data());
    } else {
        m_activeFormat = GetWaveFormat();
    }
    // Read from left to right: driver audio skips the device, a fitting kept device saves the
    // opening, and OpenInput runs just when neither applies.
    if (!driverAudio && !TakeKeptInput(m_inputDevice.GetDevice(), m_activeFormat) &&
        m_pSystem->OpenInput(m_inputDevice.GetDevice(), m_activeFormat, m_inputEvents, m_input) != kDeviceOk) {
        m_input.reset();
        m_writer.Close();
        return kAudioDeviceNotOpened;
    }
    // A new file is created after the device has opened, so a refused device does not touch a file
    // that already has this name.
    if (!append) {
        if (const int rc = m_writer.Create(path, m_format); rc != 0) {
            m_input.reset();
            return kAudioFileCodeBase + rc;
        }
    }
    m_pWindow = window;
    // Recording is on without a device: m_bDeviceOpen stays false, and StopRecord closes the file
    // itself.
    if (driverAudio) {
        m_nState = kAudioRecording;
        return kAudioOk;
    }

    m_bDeviceOpen = true;
    m_nBufferLength = BufferLength(m_activeFormat);
    m_nQueued = 0;
    m_nCurrentBuffer = 0;
    int rc = kAudioOk;
    // One buffer is queued before the start, so the device has somewhere to put the first sound,
    // and the other right after it, to be filled while the first is written.
    if (!QueueInputBuffer())
        rc = kRecordBufferRefused;
    else if (m_input->Start() != kDeviceOk)
        rc = kRecordStartFailed;
    else if (!QueueInputBuffer())
        rc = kRecordBufferRefused;
    if (rc != kAudioOk) {
        // The state is still idle, so buffers that come back are not queued again. CloseInput is
        // used and not FinishRecording: the caller learns of the failure from the result.
        m_input->Reset();
        m_nCloseCode = rc;   // a device that failed to start is not kept
        CloseInput();
        return rc;
    }
    m_nState = kAudioRecording;
    return kAudioOk;
}

// The state goes idle before Reset, which tells OnInputBuffer not to queue the returning buffers
// again. With a device the listener hears of the end from FinishRecording, later than this call.
void CAudioEngine::StopRecord()
{
    const bool wasRecording = m_nState == kAudioRecording;
    m_nState = kAudioIdle;
    if (m_input) {
        m_input->Reset(); // the buffers come back, are written, and the file closes
        return;
    }
    if (wasRecording && m_writer.IsOpen()) {
        m_writer.Close();
        // Window and code are copied, since both fields may have changed by the time the posted
        // call runs.
        AudioEngineListener* window = m_pWindow;
        const int code = m_nCloseCode;
        PostSafe([window, code] {
            if (window)
                window->OnAudioRecordClosed(code);
        });
    }
}

int CAudioEngine::PauseRecord(bool pause)
{
    // Driver audio has no device to pause. The sizes in the file are brought up to date, and the
    // result says that there was no device.
    if (!m_input) {
        if (m_writer.IsOpen())
            m_writer.PatchSizes();
        return kDeviceInvalidHandle;
    }
    if (!pause)
        return m_input->Start();
    // The buffers come back, are written (the sizes with them) and are queued
    // again, since the state stays recording: the position is exact on return.
    const int rc = m_input->Reset();
    // Has the returned buffers handled before this method ends, so the file holds all sound up to
    // the pause.
    m_pSystem->DeliverPending();
    return rc;
}

// An empty buffer is no error. A count larger than the buffer is refused, as writing it would read
// past the end of the memory.
int CAudioEngine::WriteRecorded(unsigned count)
{
    if (count == 0)
        return kAudioOk;
    if (!m_buffers[m_nCurrentBuffer] || count > kAudioBufferSize)
        return kShortWrite;
    return m_writer.Write(m_buffers[m_nCurrentBuffer].get(), count) ? kAudioOk : kShortWrite;
}

// The way in for driver audio. A failed write does not stop the recording here; the code is kept,
// and StopRecord passes it to the listener.
int CAudioEngine::WriteBytes(const void* bytes, unsigned count)
{
    if (!m_bInitialized || m_nState != kAudioRecording || !m_writer.IsOpen())
        return kShortWrite;
    if (m_writer.Write(static_cast<const std::uint8_t*>(bytes), count))
        return kAudioOk;
    m_nCloseCode = kShortWrite;
    m_bWriteFailed = true;
    return kShortWrite;
}

// The index flips between 0 and 1 after each success; after a refusal index and count stay as they
// were.
bool CAudioEngine::QueueInputBuffer()
{
    if (!m_input ||
        m_input->AddBuffer(m_nCurrentBuffer, m_buffers[m_nCurrentBuffer].get(), m_nBufferLength) != kDeviceOk)
        return false;
    ++m_nQueued;
    m_nCurrentBuffer ^= 1;
    return true;
}

// A refused buffer ends the recording, and the code set before StopRecord is what the listener
// gets.
int CAudioEngine::QueueInput()
{
    if (QueueInputBuffer())
        return kAudioOk;
    m_nCloseCode = kRecordBufferRefused;
    StopRecord();
    return 1;
}

// Does nothing without an open input, so a second call is harmless. A nonzero close code keeps a
// faulty device from becoming the standby.
void CAudioEngine::CloseInput()
{
    if (!m_bDeviceOpen || !m_input)
        return;
    m_writer.Close();
    // A device that did its work stays open for the next recording.
    if (m_bKeepInput && m_nCloseCode == 0) {
        m_input->Reset();
        m_standby = std::move(m_input);
        // Device and format are noted with it, because TakeKeptInput compares both before it uses
        // the device again.
        m_nStandbyDevice = m_inputDevice.GetDevice();
        m_standbyFormat = m_activeFormat;
    }
    // Closes the device if it was not kept; after the move it is null already.
    m_input.reset();
    m_bDeviceOpen = false;
    m_nQueued = 0;
    m_nState = kAudioIdle;
}

// Everything is closed and idle before the listener is called, so it finds a complete file and may
// start the next recording from within the call.
void CAudioEngine::FinishRecording()
{
    CloseInput();
    if (m_pWindow)
        m_pWindow->OnAudioRecordClosed(m_nCloseCode);
}

void CAudioEngine::OnInputBuffer(int buffer, unsigned bytesRecorded)
{
    if (m_nQueued)
        --m_nQueued;
    // The returned buffer becomes the current one, so the same buffer is written and then queued
    // again: buffer 0 comes back, is written, is added as 0, and the index moves on to 1.
    m_nCurrentBuffer = buffer;
    if (WriteRecorded(bytesRecorded) != kAudioOk) {
        m_nCloseCode = kShortWrite;
        m_bWriteFailed = true;
        StopRecord();
    }
    // A buffer that came back before it was full ends a pause or the recording.
    if (bytesRecorded < m_nBufferLength)
        m_writer.PatchSizes();
    // Includes a buffer cut short by a pause, since the state is still recording then.
    if (m_nState == kAudioRecording)
        QueueInput();
    // The last buffer ends the recording. With two queued at the stop, the first return brings the
    // count to 1 and nothing happens; the second brings it to 0 and the file is closed.
    if (m_nState == kAudioIdle && m_nQueued == 0 && m_input)
        FinishRecording();
}

// StartPlay names the engine itself as the output's listener, while inputs are opened with
// m_inputEvents, so an error here concerns playback.
void CAudioEngine::OnDeviceError(int /*code*/)
{
    if (m_output)
        StopPlay();
}

// Finishes at once and does not wait for the buffers, which a failed device may not give back.
// What was written so far stays in the file.
void CAudioEngine::OnInputError(int code)
{
    if (m_input) {
        m_nCloseCode = code;
        m_nState = kAudioIdle;
        FinishRecording();
    } else {
        m_standby.reset();   // the kept device failed or vanished
    }
}

// ---- Playback ----

int CAudioEngine::OpenForPlay(const std::string& path, unsigned offset, unsigned length)
{
    if (!m_bInitialized)
        return kFileNotOpened;
    // The file of a running recording or playback is never disturbed.
    if (m_nState == kAudioIdle && m_bDeviceOpen)
        m_pSystem->DeliverPending();
    // StartPlay makes the same test first and answers with kAudioDeviceBusy; this one covers
    // direct calls.
    if (m_bDeviceOpen || m_nState != kAudioIdle || m_writer.IsOpen())
        return kFileNotOpened;
    FormatRecord fileFormat{};
    if (const int rc = m_reader.Open(path, fileFormat); rc != 0)
        return rc;
    m_activeFormat = ReadFormat(fileFormat.data());
    m_nDataStart = m_reader.DataStart();
    const std::uint64_t dataEnd = m_nDataStart + m_reader.DataAvailable();
    // Offset 0: the data start; else a byte position in the file.
    const std::uint64_t first = offset ? offset : m_nDataStart;
    if (!m_reader.SeekFile(first)) {
        m_reader.Close();
        return kOffsetOutOfRange;
    }
    m_nStartOffset = offset;
    // With data from byte 100 to 5100, offset 1100 leaves 4000 bytes to play. A length of 1500
    // cuts that to 1500, while 0 or more than 4000 plays to the end.
    m_nPlayLength = static_cast<std::uint32_t>(dataEnd - first);
    if (length && length < m_nPlayLength)
        m_nPlayLength = length;
    m_strPlayFile = path;
    return kAudioOk;
}

// Returns once the first blocks are queued; the end is reported later through OnAudioPlayDone.
// File errors are raised by kAudioFileCodeBase, as in StartRecord.
int CAudioEngine::StartPlay(AudioEngineListener* window, const std::string& path, unsigned offset, unsigned length)
{
    if (m_nState == kAudioIdle && m_bDeviceOpen && m_pSystem)
        m_pSystem->DeliverPending();
    if (m_bDeviceOpen || m_nState != kAudioIdle || m_writer.IsOpen())
        return kAudioDeviceBusy;
    if (const int rc = OpenForPlay(path, offset, length); rc != 0) {
        CloseOutput();
        return kAudioFileCodeBase + rc;
    }
    m_outputDevice.SelectFromSettings(false);
    if (m_pSystem->OpenOutput(m_outputDevice.GetDevice(), m_activeFormat, *this, m_output) != kDeviceOk) {
        m_output.reset();
        m_reader.Close();
        return kAudioOutputNotOpened;
    }
    m_bDeviceOpen = true;
    m_nBufferLength = BufferLength(m_activeFormat);
    m_pWindow = window;
    m_nCurrentBuffer = 0;
    m_nBytesRead = 0;
    m_nQueued = 0;
    // Marks this playback, so that a stop posted for an earlier one is recognised as outdated.
    ++m_nPlayGeneration;
    // A seek keeps the range of the original playback. Otherwise offset 0 makes positions count
    // from the data start, so 4000 bytes run from 0 to 4000; with offset 1100 they are file
    // positions from 1100 to 5100.
    if (!m_bSeeking) {
        m_bDataRelative = offset == 0;
        m_nPositionBase = offset;
        m_nRangeEnd = offset + m_nPlayLength;
    }
    int result = kAudioOk;
    if (!QueueOutputBlock(result) || result != kAudioOk) {
        CloseOutput();
        return kPlayFirstBlockRefused;
    }
    // Any value but zero means that data may follow. It is set after the first block, so a range
    // that was empty from the start still reaches EndOfData in the second call.
    m_nDataLeft = 2;
    m_nState = kAudioPlaying;
    // A second block waits behind the first, so the sound does not break off while OnOutputDone
    // reads the next one.
    QueueOutputBlock(result);
    // A range with nothing to play ends at once.
    if (m_nQueued == 0) {
        // The stop is posted, so the caller has its result before the playback ends. The
        // generation protects a playback started in the meantime.
        const unsigned generation = m_nPlayGeneration;
        PostSafe([this, generation] {
            if (generation == m_nPlayGeneration && m_nState == kAudioPlaying && m_nQueued == 0)
                StopPlay();
        });
    }
    return kAudioOk;
}

// False means that the device refused the block. Reaching the end of the data is a success: true,
// with nothing queued.
bool CAudioEngine::QueueOutputBlock(int& result)
{
    result = kAudioOk;
    if (m_nBytesRead >= m_nPlayLength) {
        EndOfData();
        return true;
    }
    // The last block is shorter. With 10000 bytes to play and a buffer length of 4096 the blocks
    // are 4096, 4096 and 1808, and the next call finds the end.
    const unsigned wanted = std::min<std::uint32_t>(m_nBufferLength, m_nPlayLength - m_nBytesRead);
    std::uint8_t* buffer = m_buffers[m_nCurrentBuffer].get();
    const unsigned got = m_reader.Read(buffer, wanted);
    if (got == 0) { // the file holds no more: the end of the data
        EndOfData();
        return true;
    }
    m_nBytesRead += got;
    if (!m_output || m_output->Write(m_nCurrentBuffer, buffer, got) != kDeviceOk) {
        result = 1;
        return false;
    }
    ++m_nQueued;
    m_nCurrentBuffer ^= 1;
    return true;
}

// Clearing the flag makes sure the device is told once per playback, however often the end is
// reached.
void CAudioEngine::EndOfData()
{
    if (m_nDataLeft && m_output)
        m_output->EndOfData();
    m_nDataLeft = 0;
}

int CAudioEngine::QueueOutput()
{
    int result = kAudioOk;
    if (QueueOutputBlock(result))
        return kAudioOk;
    StopPlay();
    return 1;
}

// Blocks that return after a stop or a failure are counted but start nothing new.
void CAudioEngine::OnOutputDone(int /*buffer*/)
{
    if (m_nQueued)
        --m_nQueued;
    if (m_nState != kAudioPlaying)
        return;
    if (m_nDataLeft)
        QueueOutput();
    // No more data is not enough: the playback stops when the last queued block is back too, or
    // its sound would be cut off. The state is tested again because QueueOutput may have stopped
    // already.
    if (m_nState == kAudioPlaying && !m_nDataLeft && m_nQueued == 0)
        StopPlay();
}

// Closing the output makes a second call return at the top, so the listener is told once per
// playback. During a seek it is not told, since the playback goes on.
void CAudioEngine::StopPlay()
{
    if (!m_bDeviceOpen || !m_output)
        return;
    m_output->Reset();
    m_nDataLeft = 0;
    m_nState = kAudioIdle;
    CloseOutput();
    if (!m_bSeeking)
        PostPlayDone();
}

void CAudioEngine::CloseOutput()
{
    // The open flag is cleared together with an output of its own, so this call does not touch the
    // flag of a recording. The reader is closed in either case.
    if (m_output) {
        m_output.reset();
        m_bDeviceOpen = false;
        m_nQueued = 0;
    }
    m_reader.Close();
}

int CAudioEngine::PausePlay(bool pause)
{
    if (!m_output)
        return kDeviceInvalidHandle;
    return pause ? m_output->Pause() : m_output->Restart();
}

// Stops the playback and starts it again at the new place. In a whole-file playback of 4000 bytes
// whose data begins at byte 100, position 1000 becomes offset 1100 with 3000 bytes left, and the
// range still ends at 4000.
int CAudioEngine::Seek(unsigned position)
{
    if (position > m_nRangeEnd)
        return kSeekBeyondRange;
    if (m_nState == kAudioRecording)
        return kSeekRecording;
    if (!m_bDeviceOpen || !m_output)
        return kSeekNoDevice;
    if (m_strPlayFile.empty())
        return kSeekNoFile;
    // Copied, because OpenForPlay assigns m_strPlayFile again during the restart.
    const std::string file = m_strPlayFile;
    const unsigned rangeEnd = m_nRangeEnd;
    // Positions of a whole-file playback count from the data start.
    const unsigned offset =
        m_bDataRelative ? (position ? static_cast<unsigned>(m_nDataStart + position) : 0) : position;
    // Must not reach StartPlay: the remaining length would be 0, which means there to play up to
    // the end of the file.
    if (position == rangeEnd) { // nothing left to play: the playback ends
        StopPlay();
        return kAudioOk;
    }
    m_bSeeking = true;
    StopPlay();
    // GetPosition adds the bytes played to this base; StartPlay leaves it alone while m_bSeeking
    // is set.
    m_nPositionBase = position;
    const int rc = StartPlay(m_pWindow, file, offset, rangeEnd - position);
    m_bSeeking = false;
    if (rc != kAudioOk)
        PostPlayDone(); // the stopped playback still ends once
    return rc;
}

// The listener is copied now and called later, so it has to live until the posted call has run.
void CAudioEngine::PostPlayDone()
{
    AudioEngineListener* window = m_pWindow;
    PostSafe([window] {
        if (window)
            window->OnAudioPlayDone();
    });
}

// The posted call holds a weak pointer to m_alive. Once the engine is destroyed the pointer is
// empty and the call is dropped, so calls that capture the engine do not run on freed memory.
// Without a system nothing is posted.
void CAudioEngine::PostSafe(std::function<void()> call)
{
    if (!m_pSystem)
        return;
    std::weak_ptr<bool> alive = m_alive;
    m_pSystem->Post([alive, call = std::move(call)] {
        if (alive.lock())
            call();
    });
}

void CAudioEngine::CloseFile()
{
    m_writer.Close();
    m_reader.Close();
}

// ---- Position ----

int CAudioEngine::GetPosition()
{
    // Positions past 2 GB (hours of audio) stay at the largest int, never negative.
    auto clamp = [](std::uint64_t position) {
        return static_cast<int>(std::min<std::uint64_t>(position, std::numeric_limits<int>::max()));
    };
    // A device counts from its own start, so after a seek to 1000 and 500 bytes played the result
    // is 1500. -1 means that the position is not known, 0 that the engine is idle.
    if (m_nState == kAudioPlaying) {
        std::uint64_t played = 0;
        if (!m_output || !m_output->GetPositionBytes(played))
            return -1;
        return clamp(m_nPositionBase + played);
    }
    if (m_nState == kAudioRecording)
        return m_writer.IsOpen() ? clamp(m_writer.FilePosition()) : -1;
    return 0;
}

// A recording of driver audio has no device clock, so the answer is false and the time text is
// empty.
bool CAudioEngine::GetDeviceTimeMs(long long& ms)
{
    if (m_nState == kAudioPlaying && m_output)
        return m_output->GetPositionMs(ms);
    if (m_nState == kAudioRecording && m_input)
        return m_input->GetPositionMs(ms);
    return false;
}

std::string CAudioEngine::GetTimeText()
{
    long long ms = 0;
    return GetDeviceTimeMs(ms) ? TimeText(ms) : std::string();
}

} // namespace talvoro
