#pragma once
// The hot-key codes the settings keep (Windows virtual-key codes) as Qt keys.

namespace talvoro {

inline constexpr int VK_CONTROL = 17;
inline constexpr int VK_MENU = 18; // shown as "ALT GR"
inline constexpr int VK_F11 = 122;
inline constexpr int VK_F12 = 123;

// The Qt key of a hot-key code; 0 for none (0) or a code the settings do not offer.
// 18 is AltGr only: the left Alt key never keys the transmitter.
int QtKeyFromVirtualKey(int vk);

} // namespace talvoro
