/*
 * Stores a row's texts end to end in one string, with an end position for each column; a text
 * begins where the one before it ends. Reads and writes go to the cell's object if there is one
 * and otherwise to the kept text and state. Adopt moves a cell from the second form to the first.
 */
#include "controls/GridRow.h"

namespace talvoro {

GridRow::GridRow(std::vector<unsigned> states) : m_places(states.size())
{
    for (std::size_t c = 0; c < states.size(); c++)
        m_places[c].state = states[c];
}

void GridRow::Resize(std::size_t columns, unsigned state)
{
    if (columns < m_places.size()) {
        // The texts are cut first, since Begin still needs the old places.
        m_texts.resize(Begin(columns));
        m_places.resize(columns);
    } else {
        // New places end where the buffer ends, which makes their texts empty.
        m_places.resize(columns, Place{std::uint32_t(m_texts.size()), state});
    }
    if (!m_cells.empty())
        m_cells.resize(columns);
}

CGridCellBase* GridRow::Adopt(std::size_t col, std::unique_ptr<CGridCellBase> cell)
{
    // The text must be copied into the object before the kept one is emptied below.
    cell->SetText(std::string(KeptText(col)));
    cell->SetState(m_places[col].state);
    SetKeptText(col, {});
    Replace(col, std::move(cell));
    return m_cells[col].get();
}

void GridRow::Replace(std::size_t col, std::unique_ptr<CGridCellBase> cell)
{
    // The objects' vector is sized on first use, so rows without objects don't pay for it.
    if (m_cells.empty())
        m_cells.resize(m_places.size());
    m_cells[col] = std::move(cell);
}

void GridRow::Clear(std::size_t col)
{
    if (col < m_cells.size())
        m_cells[col].reset();
    SetKeptText(col, {});
}

std::string_view GridRow::KeptText(std::size_t col) const
{
    return std::string_view(m_texts).substr(Begin(col), m_places[col].end - Begin(col));
}

std::string GridRow::Text(std::size_t col) const
{
    if (const CGridCellBase* cell = Object(col))
        return cell->GetText();
    return std::string(KeptText(col));
}

void GridRow::SetText(std::size_t col, std::string_view text)
{
    if (CGridCellBase* cell = Object(col))
        cell->SetText(std::string(text));
    else
        SetKeptText(col, text);
}

void GridRow::SetKeptText(std::size_t col, std::string_view text)
{
    const std::size_t begin = Begin(col);
    const std::size_t size = m_places[col].end - begin;
    if (text.size() == size && text == KeptText(col))
        return;
    m_texts.replace(begin, size, text);
    const auto delta = std::int64_t(text.size()) - std::int64_t(size);
    // Later texts have moved too. With ends 2, 5, 6, a one-character text in column 1 gives a
    // delta of -2 and ends 2, 3, 4.
    for (std::size_t c = col; c < m_places.size(); c++)
        m_places[c].end = std::uint32_t(std::int64_t(m_places[c].end) + delta);
}

unsigned GridRow::State(std::size_t col) const
{
    if (const CGridCellBase* cell = Object(col))
        return cell->GetState();
    return m_places[col].state;
}

void GridRow::SetState(std::size_t col, unsigned state)
{
    if (CGridCellBase* cell = Object(col))
        cell->SetState(state);
    else
        m_places[col].state = state;
}

} // namespace talvoro
