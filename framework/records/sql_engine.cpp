/*
 * Prepares the SQL at the first Start; later calls reuse that statement, whatever connection they
 * pass.
 */
#include "framework/records/sql_engine.h"

namespace fw {

PreparedStatement::Run PreparedStatement::Start(SqlConnection& connection) {
    if (!statement_) statement_ = connection.Prepare(sql_);
    return Run(*statement_);
}

}  // namespace fw
