#pragma once

#include "db/connection.h"
#include "db/sql_log.h"
#include "model/program_options.h"
#include "model/selection_options.h"
#include "session/page_services.h"
#include "settings/screen_layout.h"

namespace vanto::test {

// What a page test hands a browsing page: its own connection, options, SQL log, colours and
// program options, the page's hooks left unset.
struct PageServices {
    Connection db;
    SelectionOptions options;
    SqlLog log;
    ColorScheme colors = ColorScheme::defaults();
    ProgramOptions programOptions;

    BrowseServices services() {
        BrowseServices s;
        s.connection = &db;
        s.options = &options;
        s.sqlLog = &log;
        s.colors = &colors;
        s.programOptions = &programOptions;
        return s;
    }
};

} // namespace vanto::test
