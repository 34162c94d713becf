/*
 * Checks the texts a user reads about database work: the log of SQL statements and the error
 * messages. SqlLog holds a list of lines and signals each change, StatementText builds a statement
 * with numbered parameters and a readable form for the log, and the message functions place the
 * server's answer in fixed wording.
 */
#include "db/error_message.h"
#include "db/sql_log.h"
#include "model/statement_text.h"

#include <gtest/gtest.h>

using namespace vanto;

TEST(SqlLog, HoldsTheLatestStatementUnderItsHeaderAndAppendedNotes) {
    SqlLog log;
    int changes = 0;
    QObject::connect(&log, &SqlLog::changed, [&] { ++changes; });
    log.logStatement(sqlheader::measures, "SELECT *\nFROM meas.\"Measure\"");
    // logStatement starts the log afresh, so nothing of the first statement is left. The text is
    // split at its line breaks, one entry for each line.
    log.logStatement(sqlheader::energyImpacts("EI-7"), "SELECT 1\nWHERE x = $1");
    log.appendLine("");
    log.appendLine("Weighting records: ");
    EXPECT_EQ(log.lines(), QStringList({"-- SQL for retrieving EnergyImpacts for EI-7", "SELECT 1",
                                        "WHERE x = $1", "", "Weighting records: "}));
    log.appendStatement(sqlheader::technology("19"), "SELECT 2");
    EXPECT_EQ(log.lines().at(5), "-- SQL for retrieving Technology info for TechIndex19");
    // Each of the five calls signals once, however many lines it adds.
    EXPECT_EQ(changes, 5);
}

TEST(ErrorTexts, TheStandardBoxShowsEveryLineAlsoWithAnEmptyDetail) {
    // The detail label stays even with nothing after it, including its trailing blank.
    EXPECT_EQ(pgErrorMessageText("relation does not exist", "42P01", ""),
              "There was a problem loading the table.\n"
              "The database connection may have timed-out.\n"
              "Double-click on the status bar to log in or try loading the table again.\n"
              "\n"
              "eMessage: relation does not exist;\n"
              "error code: 42P01\n"
              "eDetail: ");
}

TEST(ErrorTexts, LogInMessages) {
    const QString refused = loginmsg::refused("password authentication failed", "28P01", "d");
    EXPECT_TRUE(
        refused.startsWith("This program needs internet access to connect to the database server. "
                           "Currently, the program is not able to connect to the remote database using "
                           "port 5432.\n\nThe database may be temporarily off-line."));
    EXPECT_TRUE(refused.contains("using the \"Require SSL connection\" checkbox on the log-in screen.\n\n"
                                 "Otherwise, check your internet connection and try again later.\n\n"));
    EXPECT_TRUE(refused.endsWith("eMessage: password authentication failed;\neErrorCode: 28P01\neDetail: d"));
    EXPECT_EQ(loginmsg::invalidCredentials("bob"),
              "The UserName:PassWord being used is not valid: bob\n\nStandard public access being granted.");
    EXPECT_EQ(loginmsg::rightsServerError("timeout"),
              "Error connecting to the remote server\n\neMessage: timeout");
    // Nothing after "eMessage:" is never shown, nor a line break before the ";".
    EXPECT_EQ(loginmsg::rightsServerError(""),
              "Error connecting to the remote server\n\neMessage: (no message from the server or the link)");
    // The line break at the end of the server's message is dropped, so the semicolon follows the
    // text directly.
    EXPECT_TRUE(loginmsg::refused("server closed the connection\n", "08006", "")
                    .endsWith("eMessage: server closed the connection;\neErrorCode: 08006\neDetail: "));
    // A message made only of blanks counts as empty and gets the substitute text.
    EXPECT_TRUE(pgErrorMessageText(" ", "57P01", "")
                    .contains("eMessage: (no message from the server or the link);\nerror code: 57P01"));
}

TEST(SqlLog, AStatementIsLoggedAsSentWithItsParameterValuesAsLiteralsBelow) {
    StatementText s;
    // addParam stores the value and returns its placeholder, so numbers follow the order of the
    // calls. In a chain of << operators C++17 evaluates from left to right, which makes O'Brien
    // $1.
    s.lines << "SELECT *"
            << "WHERE a = " + s.addParam("O'Brien") << "  AND b = " + s.addParam("two\nlines");
    EXPECT_EQ(s.sql(), "SELECT *\nWHERE a = $1\n  AND b = $2");
    // A quote inside a value is doubled. A line break inside one is followed by a new comment
    // mark, so the rest of the value does not become SQL when the logged text is run.
    EXPECT_EQ(s.loggedSql(),
              "SELECT *\nWHERE a = $1\n  AND b = $2\n-- $1 = 'O''Brien'\n-- $2 = 'two\n--   lines'");
    StatementText none;
    none.lines << "SELECT 1";
    EXPECT_EQ(none.loggedSql(), "SELECT 1");
}
