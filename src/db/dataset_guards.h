#pragma once

#include "db/dataset.h"

namespace vanto {

// The data set's bound controls are off while the guard lives, and on again however the scope
// ends: a walk over the rows neither redraws a grid nor announces a row change per row. Guards
// nest: an inner one on a data set already disabled leaves it disabled.
class ControlsDisabled {
public:
    explicit ControlsDisabled(DataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.disableControls(); }
    ~ControlsDisabled() { m_dataSet.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    DataSet& m_dataSet;
};

// The data set's filter is off while the guard lives, so a walk sees every record, and as it was
// again however the scope ends.
class FilterOff {
public:
    explicit FilterOff(DataSet& dataSet) : m_dataSet(dataSet), m_filtered(dataSet.isFiltered()) {
        m_dataSet.setFiltered(false);
    }
    ~FilterOff() { m_dataSet.setFiltered(m_filtered); }
    FilterOff(const FilterOff&) = delete;
    FilterOff& operator=(const FilterOff&) = delete;

private:
    DataSet& m_dataSet;
    bool m_filtered;
};

// Puts an open data set on its first row however the scope ends.
class FirstRowOnExit {
public:
    explicit FirstRowOnExit(DataSet& dataSet) : m_dataSet(dataSet) {}
    ~FirstRowOnExit() {
        if (m_dataSet.isOpen())
            m_dataSet.first();
    }
    FirstRowOnExit(const FirstRowOnExit&) = delete;
    FirstRowOnExit& operator=(const FirstRowOnExit&) = delete;

private:
    DataSet& m_dataSet;
};

// Puts the data set back on the row current when the guard was made, however the scope ends
// (when that row is still there).
class RowKept {
public:
    explicit RowKept(DataSet& dataSet) : m_dataSet(dataSet), m_row(dataSet.recNo()) {}
    ~RowKept() {
        if (m_row >= 0 && m_row < m_dataSet.recordCount())
            m_dataSet.setRecNo(m_row);
    }
    RowKept(const RowKept&) = delete;
    RowKept& operator=(const RowKept&) = delete;

private:
    DataSet& m_dataSet;
    int m_row;
};

} // namespace vanto
