#pragma once
// "Read mem." and "Write mem." of the PC memory window: the range dialog and
// the question, then the transfer with the main window's radio, the VFOs
// saved before and restored after.

class QWidget;

namespace talvoro {

class CDlgMem;

// Sets the PC memory window's Read mem. and Write mem. to the transfers below.
void InstallRadioTransfers(CDlgMem& window, QWidget* mainDlg);

void ReadFromRadio(CDlgMem& window, QWidget* mainDlg);
void WriteToRadio(CDlgMem& window, QWidget* mainDlg);

} // namespace talvoro
