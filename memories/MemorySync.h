#pragma once
// Brings a range of the radio's channels and the radio memory file into
// agreement, channel by channel: each channel is chosen in the radio and its
// frequency read, compared with the file's row, and by the operator's rules
// the radio channel is copied into the row, the row written into the radio,
// the radio channel cleared, or the row dropped. The file is then written
// anew (13 fields and seven empty ones per line).

#include "memories/MemoryTransfer.h"
#include "memories/RadioMemoryFile.h"
#include "memories/RadioTransfer.h"

#include <optional>
#include <string>

namespace talvoro {

class CVfoSnapshots;
class MemoryRadio;

// What to do with a channel present in both.
enum SyncAction : int {
    kSyncNothing = 0,       // string 563 "Nothing"
    kSyncOverwriteList = 1, // string 565 "Overwrite Database"
    kSyncOverwriteRadio = 2 // string 564 "Overwrite RTX"
};

// What the decision table asks for one channel.
enum class SyncStep { Drop, WriteRow, ClearRadio, ReadChannel, Nothing };
SyncStep SyncDecision(bool radioBlank, bool rowBlank, int action, bool deleteFromRadio, bool deleteFromList);

class CMemorySync {
public:
    // snapshots: the VFOs saved before a run and restored after it.
    CMemorySync(MemoryRadio& radio, CVfoSnapshots& snapshots, std::string filePath)
        : m_radio(radio), m_snapshots(snapshots), m_strFilePath(std::move(filePath))
    {
    }

    // Why a run cannot start now: Refused while off line, Busy while another
    // transfer runs; nothing when it can.
    std::optional<TransferEnd> Refusal() const;
    // The run over m_nFirst to m_nLast, with both VFOs, the VFO in use and
    // split saved before it and restored at its end, whatever way it ends.
    // Stops when the radio leaves a frame unanswered (the link lost
    // included), and then the file is kept as it was; otherwise the file is
    // written whenever the loop ran, without the channel a close of the
    // program cut short. A row whose writing the radio refused leaves its
    // channel as it was and the run goes on (m_unwritten says which).
    TransferEnd Synchronize(int action, bool deleteFromRadio, bool deleteFromList);

    // Its steps, on the working table. Those that talk to the radio give false
    // (or NoAnswer) when a waited command went unanswered.
    void LoadTable();
    bool WriteTable(std::string* errorText = nullptr);
    int FindRowOfChannel(int channel) const { return m_table.FindRowOfChannel(channel); }
    void DropRow(int row);
    // The row changes only when the whole channel was read: Done. Otherwise
    // Again (unusable data came meanwhile) or Unanswered (a command
    // unanswered, the link lost or a close asked meanwhile).
    ChannelStep ReadChannelIntoRow(int row, int channel, std::int64_t radioFrequency);
    // A row that sets neither VFO is not stored in the channel (no 09), nor
    // one whose setting up the radio did not acknowledge whole: Refused
    // (m_unwritten.refused) or Unanswered (m_unwritten.unanswered).
    ChannelStep WriteRowToRadio(int row);
    bool ClearRadioChannel(int channel);

    RadioMemoryList m_table;
    int m_nFirst = 1;
    int m_nLast = 99;
    bool m_bUsePtt = false;
    std::string m_strCaption;   // of the progress window
    // The file could not be written at the end (string 113 with this text).
    std::string m_strWriteError;
    // The channels the last run's writes left as they were.
    UnwrittenChannels m_unwritten;

private:
    // The channels m_nFirst to m_nLast, the table changed as they are handled;
    // how the loop ended (a radio gone silent, or a link lost: NoAnswer, and
    // then the file is left as it was).
    TransferEnd RunChannels(int action, bool deleteFromRadio, bool deleteFromList);

    MemoryRadio& m_radio;
    CVfoSnapshots& m_snapshots;
    std::string m_strFilePath;
    DataFileCheck m_fileCheck;   // what LoadTable found of the file
};

inline constexpr unsigned kStrSyncNothing = 563;
inline constexpr unsigned kStrSyncOverwriteRadio = 564;
inline constexpr unsigned kStrSyncOverwriteList = 565;

} // namespace talvoro
