#pragma once
// What the grid tells its owner: a synchronous call whose int reply can cancel
// an edit or undo a change (a negative reply).

namespace talvoro {

inline constexpr int NM_CLICK = -2;
inline constexpr int NM_DBLCLK = -3;
inline constexpr int NM_RCLICK = -5;
inline constexpr int GVN_SELCHANGING = -100;
inline constexpr int GVN_SELCHANGED = -101;
inline constexpr int GVN_BEGINLABELEDIT = -105;
inline constexpr int GVN_ENDLABELEDIT = -106;
inline constexpr int GVN_BEGINDRAG = -109;

struct GridNotification {
    void* window = nullptr;     // the grid
    unsigned controlId = 0;
    int code = 0;
    int row = -1;
    int col = -1;
};

} // namespace talvoro
