#pragma once
// Binary dumps of the image: one file per block group, the blocks of the
// group one after another in list order, multi-byte fields big-endian.
// Each block has a byte-order layout chosen by its (group, index); the
// copy swaps the fields of that layout and copies every other byte as is.

#include <cstdint>
#include <span>

// How the multi-byte fields of a block are laid out.
struct BlockLayout {
    enum class Kind : std::uint8_t {
        plain,        // no multi-byte fields
        fields,       // the listed fields, in each record (or once when record is 0)
        words,        // fields of `width` bytes from `from` to the end of the block
        first_word,   // only the first two bytes are stored, swapped; the rest is left as it is
    };
    Kind kind = Kind::plain;
    std::uint16_t record = 0;   // record size for `fields`, 0 for the block as one record
    std::uint8_t width = 0;     // for `words`: 2 or 4
    std::uint16_t from = 0;     // for `words`: first byte
    std::span<const std::uint16_t> swap2 = {};  // offsets of 2-byte fields (`fields`)
    std::span<const std::uint16_t> swap4 = {};  // offsets of 4-byte fields (`fields`)
};

BlockLayout data_block_layout(std::uint8_t group, std::uint16_t index);

// Copies `size` bytes from src to dst by the layout, swapping the byte order
// of its fields. A field that would reach past `size` is copied unchanged.
// With first_word only dst[0..1] are written.
void block_layout_copy(const BlockLayout& layout, std::uint8_t* dst, const std::uint8_t* src, std::uint32_t size);

// Copies block (group, index) from a big-endian dump into the image. Writes
// the block size to `size` and returns 1; returns 0 with size 0, writing
// nothing, for a group above 3, an index past the group's list, or a source
// shorter than the block.
std::uint32_t data_block_get(std::uint8_t group, std::uint16_t index, std::span<const std::uint8_t> src,
                             std::uint32_t& size);

// How many blocks data_block_get has copied into the image so far: code
// that keeps derived tables beside the image rebuilds them when it changed.
std::uint32_t data_blocks_loaded();
// Counts a change of the image made around data_block_get (a saved copy of
// the whole image put back), so that derived tables are rebuilt.
void data_blocks_replaced();

// The reverse: block (group, index) of the image into a big-endian dump.
std::uint32_t data_block_put(std::uint8_t group, std::uint16_t index, std::span<std::uint8_t> dst,
                             std::uint32_t& size);

// The blocks of a group that a dump file holds: [first, end) of its list.
// Group 0: the first 853 entries; group 1: from index 1 to the end; group 2:
// indexes 1 to 19 (index 0 of groups 1 and 2 repeats index 1). Group 3 and
// above: none.
struct DumpRange {
    std::uint16_t first = 0;
    std::uint16_t end = 0;
};
DumpRange data_dump_range(std::uint8_t group);

// The length of a complete dump of the group.
std::uint32_t data_dump_size(std::uint8_t group);

// Loads a whole dump of the group into the image. Refuses, touching nothing,
// a group without a dump and a dump whose length is not data_dump_size().
bool data_dump_load(std::uint8_t group, std::span<const std::uint8_t> dump);
