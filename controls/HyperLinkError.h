#pragma once
// What the hyperlink tells the user when an address cannot be opened.

#include <string>

namespace talvoro {

// Results of opening an address: above 32 is success.
constexpr int HYPERLINK_OPENED = 33;

// The reason for an opening result.
std::string HyperLinkReason(int result);
// The whole message: "Unable to open hyperlink:\n\n" and the reason.
std::string HyperLinkErrorMessage(int result);

} // namespace talvoro
