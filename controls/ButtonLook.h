#pragma once
// What the owner-drawn button decides: its six state colours, the choice of
// colours and image for a state, and where image and caption go.

#include "controls/ColorRef.h"
#include "core/Rect.h"

#include <array>

namespace talvoro {

class ButtonLook {
public:
    enum Color { BTNST_COLOR_BK_IN, BTNST_COLOR_FG_IN, BTNST_COLOR_BK_OUT, BTNST_COLOR_FG_OUT,
                 BTNST_COLOR_BK_FOCUS, BTNST_COLOR_FG_FOCUS, BTNST_MAX_COLORS };
    enum { BTNST_OK = 0, BTNST_INVALIDRESOURCE = 1, BTNST_FAILEDMASK = 2, BTNST_INVALIDINDEX = 3,
           BTNST_INVALIDALIGN = 4 };
    enum Align { ST_ALIGN_HORIZ = 0, ST_ALIGN_VERT = 1, ST_ALIGN_HORIZ_RIGHT = 2, ST_ALIGN_OVERLAP = 3 };

    ButtonLook(COLORREF face, COLORREF text) { ResetColors(face, text); }

    // Back to the system colours: backgrounds `face`, texts `text`.
    void ResetColors(COLORREF face, COLORREF text);
    int SetColor(int index, COLORREF color);
    COLORREF GetColor(int index) const { return m_colors[static_cast<size_t>(index)]; }
    // Lightens colour 0 by up to 30 in each channel, no channel above 255.
    int OffsetColor();
    int SetAlign(int align);
    int GetAlign() const { return m_nAlign; }

    struct State {
        bool mouseOver = false;
        bool pressed = false;
        bool focused = false;
    };
    // Background and text colour for a state.
    COLORREF Background(const State& s) const;
    COLORREF Foreground(const State& s) const;

    // Places an image of w x h in `item`; narrows `caption` (which starts as
    // the item) to leave room for it. `clientWidth` is the button's width.
    Rect PlaceImage(const Rect& item, Rect& caption, bool hasCaption, int w, int h,
                    int clientWidth, bool pressedPush) const;

    int m_ptImageOrgX = 3;
    int m_ptImageOrgY = 3;
    int m_ptPressedOffsetX = 1;
    int m_ptPressedOffsetY = 1;

private:
    std::array<COLORREF, BTNST_MAX_COLORS> m_colors{};
    int m_nAlign = ST_ALIGN_HORIZ;
};

// Rest images made from the active one.
COLORREF DarkerPixel(COLORREF c);
COLORREF GreyPixel(COLORREF c);

} // namespace talvoro
