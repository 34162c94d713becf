#pragma once

#include "db/batch_loads.h"
#include "db/db_error.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace vanto {

// Plans the loads of a list's items through a batch: each item's statements are submitted as far
// ahead of the item worked on as the batch's look-ahead goes, so that the server loads the next
// items while the caller works on the current one. Planned items count against the look-ahead also
// when they load nothing, so memory stays flat in the length of the list; the item worked on is
// always planned, however many statements it has.
//
// plan(item, payload) is called once per item, in list order; it fills the item's payload (what
// the caller wants to remember of it) and returns the item's statements in the order their rows
// will be taken. It may move whatever the caller walks the list with, so the caller sets its own
// position after moveTo().
template <typename Payload = std::monostate> class LoadsAhead {
public:
    using Plan = std::function<std::vector<BatchStatement>(int item, Payload& payload)>;

    LoadsAhead(BatchLoads& batch, int count, Plan plan)
        : m_batch(batch), m_count(count), m_plan(std::move(plan)) {}
    // The statements planned and not taken are dropped from the batch.
    ~LoadsAhead() { m_batch.clear(); }
    LoadsAhead(const LoadsAhead&) = delete;
    LoadsAhead& operator=(const LoadsAhead&) = delete;

    // Makes the item the one worked on; items ascend. The loads not taken of the items before it
    // are dropped, and items passed over that were not planned yet are never planned. Then the
    // item and those after it are planned as far as there is room ahead.
    void moveTo(int item) {
        for (; !m_planned.empty() && m_planned.front().item < item; m_planned.pop_front())
            drop(m_planned.front().untaken);
        m_next = std::max(m_next, item);
        if (m_planned.empty() && m_next < m_count)
            planNext();
        while (roomAhead())
            planNext();
    }

    // The payload of the item worked on; nullptr when that is not this item (it was passed over,
    // or lies beyond the list).
    Payload* current(int item) {
        return !m_planned.empty() && m_planned.front().item == item ? &m_planned.front().payload : nullptr;
    }
    // The loads of the item worked on not yet taken.
    int untaken() const { return m_planned.empty() ? 0 : m_planned.front().untaken; }

    // The rows of the next load of the item worked on. Throws what BatchLoads::take throws,
    // std::logic_error when it has none left.
    LoadedRows take() {
        if (untaken() == 0)
            throw std::logic_error("the item has no load left to take");
        --m_planned.front().untaken;
        return m_batch.take();
    }
    // The bytes of the next load of the item worked on, planned with a format.
    FormattedRows takeFormatted() {
        if (untaken() == 0)
            throw std::logic_error("the item has no load left to take");
        --m_planned.front().untaken;
        return m_batch.takeFormatted();
    }
    // The next loads of the item worked on are not wanted: they are dropped.
    void drop(int loads) {
        for (; loads > 0 && untaken() > 0; --loads) {
            --m_planned.front().untaken;
            try {
                m_batch.skip();
            } catch (const DbError&) {
                // Nobody wants these rows; how their load ended does not matter.
            }
        }
    }

private:
    struct Planned {
        int item = 0;
        int untaken = 0;
        Payload payload{};
    };

    bool roomAhead() const {
        return m_next < m_count && m_batch.canSubmit() &&
               static_cast<int>(m_planned.size()) < m_batch.lookAhead();
    }

    void planNext() {
        Planned& planned = m_planned.emplace_back();
        planned.item = m_next++;
        for (const BatchStatement& statement : m_plan(planned.item, planned.payload)) {
            m_batch.submit(statement.sql, statement.params, statement.format);
            ++planned.untaken;
        }
    }

    BatchLoads& m_batch;
    int m_count;
    Plan m_plan;
    int m_next = 0;
    std::deque<Planned> m_planned;
};

} // namespace vanto
