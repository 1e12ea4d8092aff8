#pragma once
// The auxiliary serial port of the remote commands: another program opens a
// second port with the CAT port's line settings and drives its DTR and RTS
// lines (a PTT line on another port, for example). On a driver link the
// library runs the port. UI thread only.

namespace talvoro {

class CRadioLink;
struct PanelContext;

class CAuxPort {
public:
    // Replies of Open.
    enum OpenReply : int { kOpened = 0, kBelowOne = 1, kIsCatPort = 2, kAlreadyOpen = 3, kDidNotOpen = 4 };

    CAuxPort(PanelContext& context, CRadioLink& link) : m_ctx(context), m_link(link) {}

    int Open(int port);
    // Closes whatever is open; always 0.
    int Close();
    // value: low 16 bits the port (DTR: 0 auxiliary or 1 CAT; RTS: 1 CAT
    // only), high 16 bits the line's control mode. 0 set, -1 otherwise.
    int SetDtr(int value);
    int SetRts(int value);

private:
    int SetLine(int value, bool dtr);

    PanelContext& m_ctx;
    CRadioLink& m_link;
};

} // namespace talvoro
