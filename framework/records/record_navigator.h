// Record navigation of a form in batch mode over a SQL record source: the next row by key, older
// or newer as the form last asked.
#pragma once

#include "framework/records/sql_record_source.h"
#include "framework/window/record_interfaces.h"

namespace fw {

class RecordNavigator final : public FormNavigator {
public:
    explicit RecordNavigator(SqlRecordSource& source) : source_(source) {}

    Direction direction = Direction::Older;

    // The next row in `direction` into the buffer; at the end the buffer keeps its row.
    void ContinueBatch() override { atEnd_ = !source_.FetchNext(direction); }
    bool AtEnd() const { return atEnd_; }  // the last ContinueBatch found no further row

private:
    SqlRecordSource& source_;
    bool atEnd_ = false;
};

}  // namespace fw
