// Shared by the import assistant fuzz targets: the layout a person could choose, taken from the
// first four bytes, and the check of the rows against the table's columns.
#pragma once

#include "model/ImportAssistant.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace tv::fuzz {

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Encoding, delimiter, skip, number format and columns from data[0..3].
inline AssistantLayout ChosenLayout(const std::uint8_t* data)
{
    AssistantLayout layout;
    layout.encoding = static_cast<TextEncoding>(data[0] % 4);
    layout.delimiter = std::string_view("\t;|,")[data[1] % 4];
    layout.skipLines = data[2] % 8;
    layout.numberFormat = static_cast<NumberFormat>(data[3] % 4);
    layout.nameColumns = {data[0] % 5, data[1] % 7};
    layout.amountColumn = data[2] % 6;
    return layout;
}

// A table's rows hold one cell per column. A list of transactions gives one row instead, the
// balance found, which holds no cells of the table.
inline void CheckRows(const AssistantAnalysis& a)
{
    if (a.transactions) {
        if (a.rows.size() > 1 || (a.rows.size() == 1 && !a.rows[0].cells.empty())) std::abort();
        return;
    }
    for (const auto& row : a.rows)
        if (row.cells.size() != static_cast<std::size_t>(a.columnCount)) std::abort();
}

} // namespace tv::fuzz
