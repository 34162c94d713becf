#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// Compact columnar storage behind DataSet: one typed array per column, no heap object per
// cell. Texts are stored once per column in a dictionary and referenced by codes as narrow
// as the dictionary allows (1, 2 or 4 bytes). Arrays grow in fixed chunks, so a large load
// never copies what it already holds.
namespace vanto::db {

template <class T> class ChunkedArray {
public:
    static constexpr std::size_t kShift = 16;
    static constexpr std::size_t kChunk = std::size_t{1} << kShift;
    static constexpr std::size_t kMask = kChunk - 1;

    std::size_t size() const { return m_size; }
    T& operator[](std::size_t i) { return m_chunks[i >> kShift][i & kMask]; }
    const T& operator[](std::size_t i) const { return m_chunks[i >> kShift][i & kMask]; }

    void push_back(T value) {
        if (m_size == m_capacity)
            grow();
        (*this)[m_size++] = value;
    }
    void truncate(std::size_t size);
    void clear() { truncate(0); }

private:
    void grow();

    std::vector<std::unique_ptr<T[]>> m_chunks;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// NULL flags; holds no memory until the first NULL is set.
class NullMask {
public:
    bool test(std::size_t i) const {
        const std::size_t w = i >> 6;
        return w < m_words.size() && (m_words[w] >> (i & 63) & 1);
    }
    void set(std::size_t i, bool null);
    void truncate(std::size_t size);

private:
    ChunkedArray<std::uint64_t> m_words;
};

// Distinct texts of one column; entry 0 is always the empty text.
class StringDictionary {
public:
    StringDictionary();
    std::uint32_t intern(std::string_view text);
    std::optional<std::uint32_t> find(std::string_view text) const;
    std::string_view at(std::uint32_t id) const;
    std::uint32_t size() const { return static_cast<std::uint32_t>(m_entries.size()); }
    // Rank of every entry in byte (code point) order, or in the order of less.
    std::vector<std::uint32_t> ranks() const;
    std::vector<std::uint32_t>
    ranks(const std::function<bool(std::string_view, std::string_view)>& less) const;

private:
    const char* store(std::string_view text);
    void rehash(std::size_t slotCount);
    std::size_t slotOf(std::string_view text) const;

    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_blockUsed = 0;
    std::size_t m_blockSize = 0;
    ChunkedArray<const char*> m_entries; // each: 4-byte length, then the bytes
    std::vector<std::uint32_t> m_slots;  // open addressing, id + 1, 0 = free
};

// Dictionary codes, 1, 2 or 4 bytes wide: widened when the dictionary outgrows the width.
class PackedCodes {
public:
    std::uint32_t get(std::size_t i) const {
        switch (m_width) {
        case 1:
            return m_u8[i];
        case 2:
            return m_u16[i];
        default:
            return m_u32[i];
        }
    }
    void push_back(std::uint32_t code);
    void set(std::size_t i, std::uint32_t code);
    void truncate(std::size_t size);
    std::size_t size() const;

private:
    void fit(std::uint32_t code);

    int m_width = 1;
    ChunkedArray<std::uint8_t> m_u8;
    ChunkedArray<std::uint16_t> m_u16;
    ChunkedArray<std::uint32_t> m_u32;
};

enum class Storage : std::uint8_t { Text, Int32, Int64, Float, Bool, Date, Timestamp };

// One stored value, kept to restore a cell exactly (texts by dictionary code).
struct Cell {
    bool null = true;
    std::int64_t integer = 0; // Int32, Int64, Bool, Date, Timestamp, and the code of a Text
    double real = 0;

    bool operator==(const Cell&) const = default;
};

class Column {
public:
    explicit Column(Storage storage) : m_storage(storage) {}

    Storage storage() const { return m_storage; }
    std::size_t size() const { return m_size; }
    bool isNull(std::size_t r) const { return m_nulls.test(r); }

    std::string_view text(std::size_t r) const { return m_dict.at(m_codes.get(r)); }
    std::uint32_t code(std::size_t r) const { return m_codes.get(r); }
    std::int64_t integer(std::size_t r) const;
    double real(std::size_t r) const { return m_reals[r]; }
    const StringDictionary& dictionary() const { return m_dict; }

    void appendNull();
    void appendText(std::string_view text);
    void appendInteger(std::int64_t value); // Int32, Int64, Bool, Date, Timestamp
    void appendReal(double value);

    void setNull(std::size_t r);
    void setText(std::size_t r, std::string_view text);
    void setInteger(std::size_t r, std::int64_t value);
    void setReal(std::size_t r, double value);

    Cell cell(std::size_t r) const;
    void setCell(std::size_t r, const Cell& cell);
    void truncate(std::size_t size);

private:
    Storage m_storage;
    std::size_t m_size = 0;
    NullMask m_nulls;
    StringDictionary m_dict;
    PackedCodes m_codes;
    std::uint32_t m_lastCode = 0;
    std::string_view m_lastText;
    ChunkedArray<std::int32_t> m_int32s;
    ChunkedArray<std::int64_t> m_int64s;
    ChunkedArray<double> m_reals;
};

class ColumnStore {
public:
    void reset(const std::vector<Storage>& storages);
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    std::size_t rowCount() const { return m_columns.empty() ? m_rowsWithoutColumns : m_columns[0].size(); }
    Column& operator[](int c) { return m_columns[c]; }
    const Column& operator[](int c) const { return m_columns[c]; }
    void truncate(std::size_t rows);
    // For a result without columns, which still has a row count.
    void addRowWithoutColumns() { ++m_rowsWithoutColumns; }

private:
    std::vector<Column> m_columns;
    std::size_t m_rowsWithoutColumns = 0;
};

} // namespace vanto::db
