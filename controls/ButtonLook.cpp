/*
 * Chooses the colours of a button and works out where its image and caption go, leaving the
 * drawing to the caller. The colours lie in one array as background and text pairs, which the
 * setters change and Background and Foreground read by the same order of states. PlaceImage uses
 * the alignment and offsets kept in the object and changes only the rectangles it is given or
 * returns. Two free functions compute darker and grey pixels from a colour.
 */
#include "controls/ButtonLook.h"

#include <algorithm>

namespace talvoro {

void ButtonLook::ResetColors(COLORREF face, COLORREF text)
{
    // The step of two relies on the Color enum alternating background (even) and text (odd).
    for (int i = 0; i < BTNST_MAX_COLORS; i += 2) {
        m_colors[static_cast<size_t>(i)] = face;
        m_colors[static_cast<size_t>(i + 1)] = text;
    }
}

int ButtonLook::SetColor(int index, COLORREF color)
{
    if (index < 0 || index >= BTNST_MAX_COLORS)
        return BTNST_INVALIDINDEX;
    m_colors[static_cast<size_t>(index)] = color;
    return BTNST_OK;
}

int ButtonLook::OffsetColor()
{
    COLORREF c = m_colors[BTNST_COLOR_BK_IN];
    int r = ColorRed(c), g = ColorGreen(c), b = ColorBlue(c);
    // All three channels rise by the same amount, limited by the brightest: (250, 100, 100) has
    // room for 5 and becomes (255, 105, 105), while pure white stays as it is.
    int amount = std::min({30, 255 - r, 255 - g, 255 - b});
    m_colors[BTNST_COLOR_BK_IN] = ColorRgb(r + amount, g + amount, b + amount);
    return BTNST_OK;
}

int ButtonLook::SetAlign(int align)
{
    if (align < ST_ALIGN_HORIZ || align > ST_ALIGN_OVERLAP)
        return BTNST_INVALIDALIGN;
    m_nAlign = align;
    return BTNST_OK;
}

COLORREF ButtonLook::Background(const State& s) const
{
    // Hover and press come before focus, so a focused button still shows the active colours under
    // the mouse.
    if (s.mouseOver || s.pressed)
        return m_colors[BTNST_COLOR_BK_IN];
    return s.focused ? m_colors[BTNST_COLOR_BK_FOCUS] : m_colors[BTNST_COLOR_BK_OUT];
}

COLORREF ButtonLook::Foreground(const State& s) const
{
    if (s.mouseOver || s.pressed)
        return m_colors[BTNST_COLOR_FG_IN];
    return s.focused ? m_colors[BTNST_COLOR_FG_FOCUS] : m_colors[BTNST_COLOR_FG_OUT];
}

Rect ButtonLook::PlaceImage(const Rect& item, Rect& caption, bool hasCaption, int w, int h,
                            int clientWidth, bool pressedPush) const
{
    // ST_ALIGN_OVERLAP reaches the default case below and keeps this corner, with the caption left
    // at full size.
    Rect img{item.left, item.top, item.left + w, item.top + h};
    auto centreH = [&] { img.left = item.left + (item.Width() - w) / 2; };
    auto centreV = [&] { img.top = item.top + (item.Height() - h) / 2; };
    switch (m_nAlign) {
    case ST_ALIGN_HORIZ:
        if (hasCaption) {
            img.left = item.left + m_ptImageOrgX;
            // With w = 16 and an origin of 3, the image starts 3 pixels in and the caption 19.
            caption.left += w + m_ptImageOrgX;
        } else {
            centreH();
        }
        centreV();
        break;
    case ST_ALIGN_VERT:
        centreH();
        if (hasCaption) {
            img.top = item.top + m_ptImageOrgY;
            caption.top += h;
        } else {
            centreV();
        }
        break;
    case ST_ALIGN_HORIZ_RIGHT:
        if (hasCaption) {
            caption.left = item.left + m_ptImageOrgX;
            caption.right -= w + m_ptImageOrgX;
            // The right edge is counted from the button's width, not from `item`.
            img.left = clientWidth - m_ptImageOrgX - w;
            centreV();
        } else {
            centreH();
        }
        break;
    default:
        break;
    }
    if (pressedPush) {
        img.left += m_ptPressedOffsetX;
        img.top += m_ptPressedOffsetY;
    }
    // Right and bottom are set after the last move of left and top, so the size stays w x h in
    // each case.
    img.right = img.left + w;
    img.bottom = img.top + h;
    return img;
}

COLORREF DarkerPixel(COLORREF c)
{
    // The fraction is cut off: 255 becomes 191.
    auto dark = [](int v) { return static_cast<int>(v - v * 0.25); };
    return ColorRgb(dark(ColorRed(c)), dark(ColorGreen(c)), dark(ColorBlue(c)));
}

COLORREF GreyPixel(COLORREF c)
{
    // The weights add up to 1, with green counting most; pure red of 255 gives a grey of 76.
    int g = static_cast<int>(0.299 * ColorRed(c) + 0.587 * ColorGreen(c) + 0.114 * ColorBlue(c));
    return ColorRgb(g, g, g);
}

} // namespace talvoro
