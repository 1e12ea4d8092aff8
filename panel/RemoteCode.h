#pragma once
// The codes of the remote-command message: what another program (or the mini
// panel) asks with a (code, value) pair, and what the state broadcast sends
// when that piece of state changes. A query code doubles as its broadcast.

namespace talvoro {

enum RemoteCode : int {
    kRcCopyData = -1,          // no code: a raw command of copied data, where a call is judged by code
    kRcFrequency = 0,          // query; broadcast of the shown frequency (Hz)
    kRcSetFrequency = 1,
    kRcMode = 2,               // 1 LSB ... 7 WFM
    kRcSetMode = 3,
    kRcFilter = 4,             // 2 narrow, 1 normal
    kRcSetFilter = 5,
    kRcSplit = 6,
    kRcSetSplit = 7,           // the wanted state
    kRcSelectVfoA = 9,
    kRcSelectVfoB = 10,
    kRcEqualizeVfos = 11,
    kRcClose = 12,             // asks the program to close; sent to clients when it does
    kRcHasPtt = 13,
    kRcRecorderEnabled = 14,
    kRcSetPtt = 15,
    kRcRecord = 16,
    kRcPause = 17,
    kRcPlay = 18,
    kRcExtensions = 19,
    kRcSMeter = 20,
    kRcSquelchClosed = 21,
    kRcAtt = 22,
    kRcSetAtt = 23,            // function switches take the caller's current state
    kRcPre = 24,
    kRcSetPre = 25,
    kRcAgc = 26,
    kRcSetAgc = 27,
    kRcNb = 28,
    kRcSetNb = 29,
    kRcTone = 39,
    kRcSetTone = 40,
    kRcTsql = 41,
    kRcSetTsql = 45,
    kRcVox = 46,
    kRcSetVox = 47,
    kRcBreakIn = 48,
    kRcSetBreakIn = 49,
    kRcComp = 50,
    kRcSetComp = 51,
    kRcDupPlus = 53,           // sets DUP+; broadcast with the DUP+ state
    kRcDupMinus = 55,          // sets DUP-; broadcast with the DUP- state
    kRcOffset = 56,            // kHz
    kRcSetOffset = 57,
    kRcCatPort = 58,
    kRcPttPort = 59,
    kRcOpenAuxPort = 60,
    kRcCloseAuxPort = 61,
    kRcSetDtr = 62,
    kRcSetRts = 63,
    kRcVersion = 64,
    kRcRegister = 66,
    kRcVfo = 75,               // 1 VFO A, 2 VFO B, 4 memory mode, 0 none
    kRcShowSMeter = 91,
    kRcShowSql = 92,
    kRcChannelCount = 93,      // 99
    kRcReserved94 = 94,        // 1
    kRcLastChannel = 95,       // 99
    kRcReserved96 = 96,        // 0
    kRcMemoryMode = 97,
    kRcChannel = 98,           // selected radio channel, 1..99
    kRcSelectChannel = 99,
    kRcReserved100 = 100,      // 0
    kRcReserved101 = 101,      // 0
    kRcCodeKnown = 106,
    kRcPolling = 107,
    kRcSetPolling = 108,
    kRcCustomKey = 110,
    kRcPhrase = 111,
    kRcTuneAndMode = 112,
};

} // namespace talvoro
