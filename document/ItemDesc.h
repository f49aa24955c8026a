// One table column or graph curve of a measurement document: which channel or
// formula it shows and how.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// Values of ItemDesc::ItemKind. Any other value behaves as empty.
enum ItemKinds : std::int32_t {
    ItemEmpty = 0,
    ItemChannel = 2,
    ItemFormula = 3,
};

struct ItemDesc {
    static constexpr std::int32_t DefaultWidth = 112;
    static constexpr std::int32_t MinWidth = 1;
    static constexpr std::int32_t MaxWidth = 512;
    static constexpr int MaxTitleLength = 31;

    std::int32_t ItemKind = ItemEmpty;
    // Channel 0..63 for a channel item, formula 0..63 for a formula item.
    std::int32_t Source = 0;
    // 0x00BBGGRR: red in the low byte.
    std::uint32_t Colour = 0;
    // 1 = drawn in the graph.
    std::uint8_t Visible = 0;
    // Decimals shown in the table.
    std::int32_t Digits = 0;
    // Y axis 0..3 the curve is drawn against.
    std::int32_t Axis = 0;
    // Table column width in pixels, valid MinWidth..MaxWidth.
    std::int32_t Width = DefaultWidth;
    // At most MaxTitleLength characters.
    QString Title;
    // Bytes 13..15 of the stored descriptor, kept as loaded and written back.
    std::array<std::uint8_t, 3> Reserved{};
};
