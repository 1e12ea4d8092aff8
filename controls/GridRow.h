#pragma once
// One row of the grid's cells. A cell without a look of its own is only its
// text and state, kept here with the row's other texts in one buffer; its
// object is made when it is first asked for and from then on holds both.

#include "controls/GridCell.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class GridRow {
public:
    GridRow() = default;
    // Cells without objects, empty, in the given states.
    explicit GridRow(std::vector<unsigned> states);

    std::size_t Columns() const { return m_places.size(); }
    // Fewer columns drop the last cells; new ones are empty, in the state.
    void Resize(std::size_t columns, unsigned state);

    // The cell's object, none while it has none.
    CGridCellBase* Object(std::size_t col) const { return col < m_cells.size() ? m_cells[col].get() : nullptr; }
    // Gives the cell its object, which takes the text and state kept here.
    CGridCellBase* Adopt(std::size_t col, std::unique_ptr<CGridCellBase> cell);
    // Puts another object in the cell's place (the old one is dropped).
    void Replace(std::size_t col, std::unique_ptr<CGridCellBase> cell);
    // The cell's object and text are dropped; it keeps its state.
    void Clear(std::size_t col);

    // Text and state, whether the cell has an object or not.
    std::string Text(std::size_t col) const;
    // The text kept here (empty for a cell with an object).
    std::string_view KeptText(std::size_t col) const;
    void SetText(std::size_t col, std::string_view text);
    unsigned State(std::size_t col) const;
    void SetState(std::size_t col, unsigned state);

private:
    struct Place {
        std::uint32_t end = 0;   // where the cell's text ends in m_texts
        unsigned state = 0;
    };
    std::size_t Begin(std::size_t col) const { return col == 0 ? 0 : m_places[col - 1].end; }
    void SetKeptText(std::size_t col, std::string_view text);

    std::string m_texts;
    std::vector<Place> m_places;
    std::vector<std::unique_ptr<CGridCellBase>> m_cells;   // empty while no cell has an object
};

} // namespace talvoro
