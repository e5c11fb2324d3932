// The leaderboard as one plain page: no script, every run a link to its replay file.
#include <string>
#include <vector>

#include "server/records_api.h"

namespace {

// Replaces the five HTML-special characters so that a player name can neither open a tag nor end
// the quoted attribute it sits in. For example, a<b"c becomes a&lt;b&quot;c. All other bytes,
// including UTF-8, pass through unchanged.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Inlined into the head so the page needs no second request and no script.
const char* const STYLE = R"(
body { font-family: "Lato", "DejaVu Sans", sans-serif; margin: 0; background: #eef4fa; color: #1d2b3a; }
header { background: #1f4e79; color: #fff; padding: 1.2em 2em; }
header h1 { margin: 0; font-size: 1.8em; }
header p { margin: 0.3em 0 0; opacity: 0.85; }
main { display: grid; grid-template-columns: repeat(auto-fit, minmax(22em, 1fr)); gap: 1.5em; padding: 1.5em 2em; }
section { background: #fff; border-radius: 8px; box-shadow: 0 1px 4px rgba(0, 0, 0, 0.12); padding: 1em 1.2em; }
h2 { margin: 0 0 0.5em; font-size: 1.25em; color: #1f4e79; }
table { width: 100%; border-collapse: collapse; }
th, td { text-align: left; padding: 0.3em 0.4em; border-bottom: 1px solid #e2e8ef; white-space: nowrap; }
td.player { white-space: normal; overflow-wrap: anywhere; width: 100%; }
th { font-size: 0.85em; color: #5a6b7d; font-weight: normal; }
td.time { font-variant-numeric: tabular-nums; font-weight: bold; }
td.rank { width: 2em; color: #5a6b7d; }
p.empty { color: #5a6b7d; font-style: italic; }
a { color: #1f6fb2; }
footer { padding: 0 2em 2em; color: #5a6b7d; font-size: 0.9em; }
)";

}  // namespace

// Each inner list is one course, numbered by its position from 1, so the first list becomes
// section course-1. A course with no rows shows "No runs yet." rather than an empty table. Rows
// appear in the order given, and rank is printed from the row, not counted here.
std::string leaderboardPage(const std::vector<std::vector<RecordRow>>& courses) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>World records - Juno and Tali's Grand Descent</title>\n<style>";
    html += STYLE;
    html += "</style>\n</head>\n<body>\n<header><h1>Juno and Tali's Grand Descent: world records</h1>"
            "<p>Every run here was ridden again by the server and came to the time it claims.</p></header>\n<main>\n";
    for (size_t i = 0; i < courses.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        html += "<section id=\"course-" + number + "\">\n<h2>Course " + number + "</h2>\n";
        if (courses[i].empty()) {
            html += "<p class=\"empty\">No runs yet.</p>\n";
        } else {
            html += "<table>\n<tr><th>#</th><th>player</th><th>time</th><th>date</th><th>replay</th></tr>\n";
            for (const RecordRow& row : courses[i]) {
                const std::string id = std::to_string(row.id);
                // Only the player name is escaped, since id and rank are printed from numbers. The
                // date keeps the first ten characters of isoDate, the date part of an ISO 8601
                // timestamp. The link points to /runs/<id>.gdr, and its download attribute saves
                // the file instead of opening it.
                html += "<tr><td class=\"rank\">" + std::to_string(row.rank) + "</td><td class=\"player\">" + escaped(row.player) +
                        "</td><td class=\"time\">" + secondsText(row.time) + " s</td><td>" +
                        isoDate(row.uploadedAt).substr(0, 10) + "</td><td><a href=\"/runs/" + id +
                        ".gdr\" download>run-" + id + ".gdr</a></td></tr>\n";
            }
            html += "</table>\n";
        }
        html += "</section>\n";
    }
    // The footer names the commands that replay or verify a downloaded file, and the upload
    // endpoint.
    html += "</main>\n<footer>Watch a run with <code>grand-descent --replay run-N.gdr</code>; check one with "
            "<code>grand-descent --verify run-N.gdr</code>. Uploads: <code>POST /api/runs</code>.</footer>\n"
            "</body>\n</html>\n";
    return html;
}
