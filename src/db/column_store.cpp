/*
 * Stores table data by column: text as codes into a dictionary per column, numbers in chunked
 * arrays, nulls as set bits in a separate mask. Appending a text interns it in the column's
 * StringDictionary, and the resulting code goes into PackedCodes, which widens its elements when a
 * code needs it. A null still takes a placeholder in the value array, so one row index addresses
 * both mask and values. The storage kind of a column decides which value array is in use; the
 * others stay empty. Cutting rows leaves the dictionary alone, so codes and views handed out
 * earlier keep their meaning.
 */
#include "db/column_store.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>

namespace vanto::db {

namespace {

constexpr std::size_t kFirstCapacity = 256;
constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kMaxBlock = std::size_t{1} << 20;
constexpr std::size_t kLengthPrefix = sizeof(std::uint32_t);

std::string_view entryText(const char* entry) {
    std::uint32_t length = 0;
    std::memcpy(&length, entry, kLengthPrefix);
    return {entry + kLengthPrefix, length};
}

} // namespace

// --- ChunkedArray: the first chunk grows by doubling (small data sets stay small); later
// chunks are allocated whole and never move.

template <class T> void ChunkedArray<T>::grow() {
    if (m_capacity < kChunk) {
        const std::size_t capacity = m_capacity == 0 ? kFirstCapacity : std::min(kChunk, m_capacity * 2);
        // The new elements are uninitialised; only those below m_size may be read.
        auto chunk = std::make_unique_for_overwrite<T[]>(capacity);
        if (!m_chunks.empty())
            std::copy_n(m_chunks[0].get(), m_size, chunk.get());
        // Makes room for the first chunk on the first growth and changes nothing later. The
        // assignment below frees the old chunk, so the copy has to come before it.
        m_chunks.resize(1);
        m_chunks[0] = std::move(chunk);
        m_capacity = capacity;
        return;
    }
    m_chunks.push_back(std::make_unique_for_overwrite<T[]>(kChunk));
    m_capacity += kChunk;
}

template <class T> void ChunkedArray<T>::truncate(std::size_t size) {
    if (size >= m_size)
        return;
    m_size = size;
    // Emptying gives back all memory, and the next growth starts again at kFirstCapacity. A lone
    // first chunk cut to a size above zero keeps its capacity.
    if (size == 0) {
        m_chunks.clear();
        m_capacity = 0;
    } else if (m_capacity > kChunk) {
        // Rounds up to whole chunks: kChunk + 1 elements keep two, exactly kChunk keep one.
        const std::size_t chunks = (size + kMask) >> kShift;
        m_chunks.resize(chunks);
        m_capacity = chunks * kChunk;
    }
}

// The member templates are defined in this source file, so an element type used elsewhere needs
// its instantiation here to link.
template class ChunkedArray<std::uint8_t>;
template class ChunkedArray<std::uint16_t>;
template class ChunkedArray<std::uint32_t>;
template class ChunkedArray<std::int32_t>;
template class ChunkedArray<std::int64_t>;
template class ChunkedArray<std::uint64_t>;
template class ChunkedArray<double>;
template class ChunkedArray<const char*>;

// --- NullMask

void NullMask::set(std::size_t i, bool null) {
    const std::size_t w = i >> 6;
    // A row beyond the stored words counts as not null, so a column without nulls needs no words.
    // Marking row 130 in an empty mask adds three words and sets bit 2 of the last.
    if (w >= m_words.size()) {
        if (!null)
            return;
        while (m_words.size() <= w)
            m_words.push_back(0);
    }
    const std::uint64_t bit = std::uint64_t{1} << (i & 63);
    m_words[w] = null ? m_words[w] | bit : m_words[w] & ~bit;
}

void NullMask::truncate(std::size_t size) {
    const std::size_t words = (size + 63) >> 6;
    m_words.truncate(words);
    if (words > 0 && (size & 63) != 0)
        m_words[words - 1] &= (std::uint64_t{1} << (size & 63)) - 1;
}

// --- StringDictionary

StringDictionary::StringDictionary() {
    // The slot count must stay a power of two, because slotOf() masks the hash with count - 1. The
    // empty text interned next takes id 0, the code appendNull() stores.
    m_slots.assign(16, 0);
    intern({});
}

// Linear probing: returns the slot holding the text, or the free slot where it belongs. Slots hold
// id + 1 so that 0 can mean free. The loop ends because intern() keeps at least half the slots
// free.
std::size_t StringDictionary::slotOf(std::string_view text) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = std::hash<std::string_view>{}(text)&mask;
    while (m_slots[slot] != 0 && entryText(m_entries[m_slots[slot] - 1]) != text)
        slot = (slot + 1) & mask;
    return slot;
}

std::optional<std::uint32_t> StringDictionary::find(std::string_view text) const {
    const std::uint32_t id = m_slots[slotOf(text)];
    if (id == 0)
        return std::nullopt;
    return id - 1;
}

std::uint32_t StringDictionary::intern(std::string_view text) {
    std::size_t slot = slotOf(text);
    if (m_slots[slot] != 0)
        return m_slots[slot] - 1;
    const auto id = static_cast<std::uint32_t>(m_entries.size());
    m_entries.push_back(store(text));
    m_slots[slot] = id + 1;
    // The ninth entry (18 > 16) doubles the first table to 32 slots. The slot found above is
    // invalid after that, so it is filled first.
    if (m_entries.size() * 2 > m_slots.size())
        rehash(m_slots.size() * 2);
    return id;
}

std::string_view StringDictionary::at(std::uint32_t id) const {
    return entryText(m_entries[id]);
}

const char* StringDictionary::store(std::string_view text) {
    const std::size_t need = kLengthPrefix + text.size();
    if (m_blocks.empty() || m_blockUsed + need > m_blockSize) {
        // Blocks double from kFirstBlock up to kMaxBlock; a longer entry gets a block of exactly
        // its size. Full blocks are never reallocated, which keeps the pointers in m_entries and
        // the views from at() valid.
        m_blockSize = std::max(need, std::min(kMaxBlock, m_blockSize == 0 ? kFirstBlock : m_blockSize * 2));
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_blockSize));
        m_blockUsed = 0;
    }
    char* entry = m_blocks.back().get() + m_blockUsed;
    const auto length = static_cast<std::uint32_t>(text.size());
    std::memcpy(entry, &length, kLengthPrefix);
    if (!text.empty())
        std::memcpy(entry + kLengthPrefix, text.data(), text.size());
    m_blockUsed += need;
    return entry;
}

void StringDictionary::rehash(std::size_t slotCount) {
    m_slots.assign(slotCount, 0);
    const std::size_t mask = slotCount - 1;
    // Ids are unchanged, so stored codes stay right. The entries are known to be distinct, so a
    // free slot is enough and no texts are compared.
    for (std::uint32_t id = 0; id < size(); ++id) {
        std::size_t slot = std::hash<std::string_view>{}(at(id)) & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = id + 1;
    }
}

std::vector<std::uint32_t> StringDictionary::ranks() const {
    // Unsigned byte order is code point order for UTF-8.
    return ranks([](std::string_view x, std::string_view y) {
        const int c = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
        return c != 0 ? c < 0 : x.size() < y.size();
    });
}

std::vector<std::uint32_t>
StringDictionary::ranks(const std::function<bool(std::string_view, std::string_view)>& less) const {
    std::vector<std::uint32_t> byValue(size());
    std::iota(byValue.begin(), byValue.end(), 0);
    std::sort(byValue.begin(), byValue.end(),
              [&](std::uint32_t a, std::uint32_t b) { return less(at(a), at(b)); });
    // Equal values share a rank, so that ties fall through to the next sort key.
    std::vector<std::uint32_t> rank(size());
    std::uint32_t current = 0;
    for (std::size_t i = 0; i < byValue.size(); ++i) {
        if (i > 0 && less(at(byValue[i - 1]), at(byValue[i])))
            ++current;
        rank[byValue[i]] = current;
    }
    return rank;
}

// --- PackedCodes

void PackedCodes::fit(std::uint32_t code) {
    if (m_width == 1 && code > 0xFF) {
        for (std::size_t i = 0; i < m_u8.size(); ++i)
            m_u16.push_back(m_u8[i]);
        m_u8.clear();
        m_width = 2;
    }
    if (m_width == 2 && code > 0xFFFF) {
        for (std::size_t i = 0; i < m_u16.size(); ++i)
            m_u32.push_back(m_u16[i]);
        m_u16.clear();
        m_width = 4;
    }
}

void PackedCodes::push_back(std::uint32_t code) {
    fit(code);
    if (m_width == 1)
        m_u8.push_back(static_cast<std::uint8_t>(code));
    else if (m_width == 2)
        m_u16.push_back(static_cast<std::uint16_t>(code));
    else
        m_u32.push_back(code);
}

void PackedCodes::set(std::size_t i, std::uint32_t code) {
    fit(code);
    if (m_width == 1)
        m_u8[i] = static_cast<std::uint8_t>(code);
    else if (m_width == 2)
        m_u16[i] = static_cast<std::uint16_t>(code);
    else
        m_u32[i] = code;
}

void PackedCodes::truncate(std::size_t size) {
    m_u8.truncate(size);
    m_u16.truncate(size);
    m_u32.truncate(size);
}

std::size_t PackedCodes::size() const {
    // Only the array of the current width holds elements, so the sum is its size.
    return m_u8.size() + m_u16.size() + m_u32.size();
}

// --- Column

std::int64_t Column::integer(std::size_t r) const {
    switch (m_storage) {
    case Storage::Int32:
    case Storage::Bool:
    case Storage::Date:
        return m_int32s[r];
    default:
        return m_int64s[r];
    }
}

void Column::appendNull() {
    m_nulls.set(m_size, true);
    switch (m_storage) {
    case Storage::Text:
        m_codes.push_back(0);
        break;
    case Storage::Float:
        m_reals.push_back(0);
        break;
    case Storage::Int64:
    case Storage::Timestamp:
        m_int64s.push_back(0);
        break;
    default:
        m_int32s.push_back(0);
        break;
    }
    ++m_size;
}

void Column::appendText(std::string_view text) {
    // Neighbouring rows often repeat a value; skip the dictionary probe for them.
    if (m_size == 0 || text != m_lastText) {
        m_lastCode = m_dict.intern(text);
        m_lastText = m_dict.at(m_lastCode);
    }
    m_codes.push_back(m_lastCode);
    ++m_size;
}

// Writes no null bit, since a clear or absent one already means a value. For Int32, Bool and Date
// the value must fit 32 bits; the cast drops the rest.
void Column::appendInteger(std::int64_t value) {
    if (m_storage == Storage::Int64 || m_storage == Storage::Timestamp)
        m_int64s.push_back(value);
    else
        m_int32s.push_back(static_cast<std::int32_t>(value));
    ++m_size;
}

void Column::appendReal(double value) {
    m_reals.push_back(value);
    ++m_size;
}

// The stored value stays in place under the null bit, and cell() still carries it.
void Column::setNull(std::size_t r) {
    m_nulls.set(r, true);
}

void Column::setText(std::size_t r, std::string_view text) {
    m_codes.set(r, m_dict.intern(text));
    m_nulls.set(r, false);
}

void Column::setInteger(std::size_t r, std::int64_t value) {
    if (m_storage == Storage::Int64 || m_storage == Storage::Timestamp)
        m_int64s[r] = value;
    else
        m_int32s[r] = static_cast<std::int32_t>(value);
    m_nulls.set(r, false);
}

void Column::setReal(std::size_t r, double value) {
    m_reals[r] = value;
    m_nulls.set(r, false);
}

Cell Column::cell(std::size_t r) const {
    Cell c;
    c.null = isNull(r);
    // A text cell carries the dictionary code, so it can only go back into a column with the same
    // dictionary.
    if (m_storage == Storage::Text)
        c.integer = m_codes.get(r);
    else if (m_storage == Storage::Float)
        c.real = m_reals[r];
    else
        c.integer = integer(r);
    return c;
}

void Column::setCell(std::size_t r, const Cell& c) {
    if (m_storage == Storage::Text)
        m_codes.set(r, static_cast<std::uint32_t>(c.integer));
    else if (m_storage == Storage::Float)
        m_reals[r] = c.real;
    else
        setInteger(r, c.integer);
    // Has to come last: setInteger() clears the null bit, which would turn a null cell into a
    // value.
    m_nulls.set(r, c.null);
}

void Column::truncate(std::size_t size) {
    if (size >= m_size)
        return;
    m_size = size;
    m_nulls.truncate(size);
    m_codes.truncate(size);
    m_int32s.truncate(size);
    m_int64s.truncate(size);
    m_reals.truncate(size);
}

// --- ColumnStore

void ColumnStore::reset(const std::vector<Storage>& storages) {
    m_columns.clear();
    m_columns.reserve(storages.size());
    for (Storage s : storages)
        m_columns.emplace_back(s);
    m_rowsWithoutColumns = 0;
}

void ColumnStore::truncate(std::size_t rows) {
    for (Column& c : m_columns)
        c.truncate(rows);
    // With no columns the loop does nothing, so the separate row count is cut here.
    m_rowsWithoutColumns = std::min(m_rowsWithoutColumns, rows);
}

} // namespace vanto::db
