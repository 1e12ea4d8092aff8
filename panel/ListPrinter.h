#pragma once
// A window that prints its own list (the memory windows print their grids):
// it shows the print dialog, and a cancel there prints nothing.

namespace talvoro {

class ListPrinter {
public:
    virtual ~ListPrinter() = default;
    virtual void PrintList() = 0;
};

} // namespace talvoro
