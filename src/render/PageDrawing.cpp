/*
 * Draws the printed schedule and report pages from their text page files onto a QPainter's device,
 * on a grid of PageColumns by PageLines character cells inside the page margins. Each page goes
 * through DrawLaidOut, which runs one layout lambda twice. The first run uses a PageWriter with no
 * painter, so it only counts the lines the layout needs. MakeGrid then rebuilds the grid with a
 * pitch that fits that count, and the second run draws. ReadLines loads a page file up to its end
 * marker, and small classifiers choose how each schedule line is drawn. FurnitureOf builds the
 * heading lines and report options that both kinds of page share.
 */
#include "render/PageDrawing.h"

#include "engine/MoneyText.h"
#include "model/Scenario.h"
#include "render/QtText8.h"
#include "reports/PageFiles.h"
#include "reports/RedFlagLines.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

namespace tv::render {
namespace {

// Indexed by month - 1 in FurnitureOf, after a month outside 1..12 has been turned into 1.
constexpr const char* MonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};

// The printable area and the cell of one character, in device units.
struct Grid {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double cw = 0; // column width
    double lh = 0; // line pitch
};

// Margins are multiplied by dpi / 1000, so they are in thousandths of an inch: a 500 margin at 600
// dpi is 300 device units. The pitch divides by max(PageLines, linesNeeded), so it only ever
// tightens. For example, a height of 6300 with 70 lines needed gives a pitch of 90 instead of 100.
bool MakeGrid(const QPainter& painter, const PageSetup& setup, double linesNeeded, Grid& g)
{
    const QPaintDevice* d = painter.device();
    if (!d) return false;
    const double dx = d->logicalDpiX() / 1000.0;
    const double dy = d->logicalDpiY() / 1000.0;
    g.left = setup.marginLeft * dx;
    g.top = setup.marginTop * dy;
    g.width = d->width() - g.left - setup.marginRight * dx;
    g.height = d->height() - g.top - setup.marginBottom * dy;
    // At least a device unit per cell, or there is nothing to draw on.
    if (g.width < PageColumns || g.height < PageLines) return false;
    g.cw = g.width / PageColumns;
    g.lh = g.height / std::max<double>(PageLines, linesNeeded);
    return true;
}

// The printer font sized to the grid: `scale` cells high and wide per character.
QFont GridFont(const PageFurniture& f, const Grid& g, const QPaintDevice* device, double scale, bool heading)
{
    // The pixel size is 0.78 of `scale` line pitches. The stretch then makes the advance of '0'
    // equal `scale` columns: cw 20, scale 1 and an advance of 16 give a stretch of 125. The clamp
    // keeps the stretch within QFont's accepted range of 1..4000.
    QFont font(QtFromText8(f.fontFace));
    font.setStyleHint(QFont::TypeWriter);
    font.setItalic(f.italic);
    font.setWeight(heading ? QFont::ExtraBold : QFont::Normal);
    font.setPixelSize(std::max(1, static_cast<int>(g.lh * scale * 0.78)));
    const QFontMetricsF fm(font, const_cast<QPaintDevice*>(device));
    const double advance = fm.horizontalAdvance(QLatin1Char('0'));
    if (advance > 0) {
        // Character width follows the grid, whatever the face's own proportions.
        font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * g.cw * scale / advance)), 1, 4000));
    }
    return font;
}

QString Trimmed(const std::string& text8) { return QtFromText8(text8).trimmed(); }

// Decides right alignment of report cells. An empty string is not numeric. "$1,234.50" and "-12"
// pass, and any space or letter fails.
bool LooksNumeric(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('-') ||
              c == QLatin1Char('$') || c == QLatin1Char('+')))
            return false;
    return true;
}

// Lays out one page twice with the same code: first only counting the lines it needs, then
// drawing them once the grid is known.
class PageWriter {
public:
    // With a null painter no fonts are built, and every drawing call returns at once, so a layout
    // only advances its line count. The band pen is dpi / 150 wide with a minimum of 1, which
    // gives 4 at 600 dpi.
    PageWriter(QPainter* painter, const Grid& grid, const PageFurniture& f) : p_(painter), g_(grid), f_(f)
    {
        if (!p_) return;
        const QPaintDevice* d = p_->device();
        body_ = GridFont(f, g_, d, 1.0, false);
        heading_ = GridFont(f, g_, d, 1.0, true);
        titleBody_ = GridFont(f, g_, d, 3.0, false);
        titleHeading_ = GridFont(f, g_, d, 2.0, true);
        bandPen_ = QPen(Qt::black, std::max(1.0, d->logicalDpiX() / 150.0));
    }
    bool drawing() const { return p_ != nullptr; }

    double x(double cols) const { return g_.left + cols * g_.cw; }
    double y(double lines) const { return g_.top + lines * g_.lh; }

    enum class FontKind { Body, Heading, TitleBody, TitleHeading };

    // Text in a cell `cols` wide at column `col`, line `line`, `lines` high; narrowed to fit.
    void text(double line, double col, double cols, const QString& s, FontKind font, int align,
              double lines = 1.0)
    {
        // Text that fits is drawn with the caller's alignment. Text that is too wide is squeezed
        // horizontally by cell width / text width, from the cell's left edge, so it always ends up
        // left aligned: 300 units of text in a 200-unit cell is scaled by about 0.67.
        if (!p_ || s.isEmpty()) return;
        p_->setFont(Font(font));
        const QRectF cell(x(col), y(line), cols * g_.cw, lines * g_.lh);
        const double w = QFontMetricsF(p_->font(), p_->device()).horizontalAdvance(s);
        if (w <= cell.width()) {
            p_->drawText(cell, align | Qt::AlignVCenter | Qt::TextDontClip, s);
            return;
        }
        p_->save();
        p_->translate(cell.left(), 0);
        p_->scale(cell.width() / w, 1.0);
        p_->drawText(QRectF(0, cell.top(), w, cell.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, s);
        p_->restore();
    }

    // A band across the printable width: filled when banding, outlined when boxing.
    void band(double line, double lines, double col = 0, double cols = PageColumns, bool fill = true, bool outline = true)
    {
        if (!p_) return;
        const QRectF r(x(col), y(line), cols * g_.cw, lines * g_.lh);
        // The fill depends on the banding option and the outline on the boxing option, so with
        // both options off a band draws nothing.
        if (fill && f_.banding) p_->fillRect(r, BandColour());
        if (outline && f_.boxing) {
            p_->save();
            p_->setPen(bandPen_);
            p_->setBrush(Qt::NoBrush);
            p_->drawRect(r);
            p_->restore();
        }
    }

    void rule(double line, double lines, double col)
    {
        // A vertical rule at column `col`, `lines` high, drawn with the band pen; the report uses
        // it to divide its columns.
        if (!p_) return;
        p_->save();
        p_->setPen(bandPen_);
        p_->drawLine(QPointF(x(col), y(line)), QPointF(x(col), y(line + lines)));
        p_->restore();
    }

    // The pen of the text that follows.
    void colour(const QColor& c)
    {
        if (p_) p_->setPen(c);
    }

    // "Page %d of %d" at the top right.
    void pageNumber(int pageNumber, int pageCount)
    {
        char page[64];
        std::snprintf(page, sizeof page, "Page %d of %d", pageNumber, pageCount);
        text(0, 0, PageColumns, QString::fromLatin1(page), FontKind::Body, Qt::AlignRight);
    }

    // "Page %d of %d", the heading, the three furniture lines and a blank line: six lines.
    double furniture(const QString& heading, int pageNumber, int pageCount)
    {
        this->pageNumber(pageNumber, pageCount);
        text(1, 0, PageColumns, heading, FontKind::Heading, Qt::AlignHCenter);
        text(2, 0, PageColumns, QtFromText8(f_.fileLine), FontKind::Body, Qt::AlignHCenter);
        text(3, 0, PageColumns, QtFromText8(f_.dateLine), FontKind::Body, Qt::AlignHCenter);
        text(4, 0, PageColumns, QtFromText8(f_.timeLine), FontKind::Body, Qt::AlignHCenter);
        return 6;
    }

    const PageFurniture& furnitureOptions() const { return f_; }

private:
    // Body and any other kind fall through to the plain body font.
    const QFont& Font(FontKind k) const
    {
        switch (k) {
        case FontKind::Heading: return heading_;
        case FontKind::TitleBody: return titleBody_;
        case FontKind::TitleHeading: return titleHeading_;
        case FontKind::Body: break;
        }
        return body_;
    }

    QPainter* p_;
    Grid g_;
    const PageFurniture& f_;
    QFont body_, heading_, titleBody_, titleHeading_;
    QPen bandPen_;
};

using FontKind = PageWriter::FontKind;

// Draws a page whose layout needs some number of lines: counts them first, then draws on a grid
// whose pitch fits them all.
template <class Layout>
bool DrawLaidOut(QPainter& painter, const PageSetup& setup, const PageFurniture& f, Layout layout)
{
    // The first grid, at the default pitch, only gives the counting writer cell sizes. Because the
    // layout runs twice, it must have no effects besides what it draws and the line count it
    // returns.
    Grid grid;
    if (!MakeGrid(painter, setup, PageLines, grid)) return false;
    PageWriter counting(nullptr, grid, f);
    const double needed = layout(counting);
    if (!MakeGrid(painter, setup, needed, grid)) return false;
    PageWriter writer(&painter, grid, f);
    // The save and restore leave the caller's pen and font as they were after the page is drawn.
    painter.save();
    painter.setPen(Qt::black);
    layout(writer);
    painter.restore();
    return true;
}

// Reads in binary and drops a trailing carriage return, so files with CRLF line ends read the
// same. Reading stops at a line starting with PageEnd or with "Dooone". Without either marker it
// reads to the end of the file. It returns false only when the file cannot be opened.
bool ReadLines(const std::filesystem::path& file, std::vector<std::string>& lines)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(PageEnd, 0) == 0 || line.rfind("Dooone", 0) == 0) break;
        lines.push_back(line);
    }
    return true;
}

// The page file's own indent of ten blanks is not part of the text.
std::string WithoutPageIndent(const std::string& line)
{
    // A line shorter than ten characters, or one not starting with ten blanks, is returned
    // unchanged.
    if (line.size() >= 10 && line.compare(0, 10, "          ") == 0) return line.substr(10);
    return line;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

bool IsSectionHeading(const std::string& s)
{
    for (const char* h : {"Financial Scenario", "Red flags at age", "Financial Events", "Initial Rates:",
                          "Summary", "End Of Year Account Summary"})
        if (Contains(s, h)) return true;
    return false;
}

bool IsColumnTitle(const std::string& s)
{
    return (Contains(s, "Age") && Contains(s, "Net Worth") && Contains(s, "Accounts") && Contains(s, "Liabilities")) ||
           (Contains(s, "Investment") && Contains(s, "Retirement") && Contains(s, "Equity") && Contains(s, "Asset"));
}

// Tab-separated schedule columns: the first six characters wide at the heading indent, the rest
// of the width in seven equal columns, values set right.
void ScheduleColumns(PageWriter& w, double line, const std::string& text, FontKind font)
{
    // Each of the seven columns is (118 - 7 - 6) / 7 = 15 cells wide. Field i (i ≥ 1) starts at 13
    // + (i - 1) * 15 and gets 14.5 cells. Fields past the eighth are dropped.
    const std::vector<std::string> fields = SplitTabs(text);
    constexpr double first = 7;
    constexpr double firstWidth = 6;
    const double each = (PageColumns - first - firstWidth) / 7.0;
    for (std::size_t i = 0; i < fields.size() && i < 8; ++i) {
        const QString cell = Trimmed(fields[i]);
        if (i == 0) w.text(line, first, firstWidth, cell, font, Qt::AlignLeft);
        else w.text(line, first + firstWidth + (i - 1) * each, each - 0.5, cell, font, Qt::AlignRight);
    }
}

// The heading of one report column in at most two lines.
std::pair<QString, QString> SplitHeading(const QString& text, double maxChars)
{
    // Splits at the space nearest the middle, and the earlier space wins a tie. For example, "Net
    // Worth Total" with maxChars 10 has its middle at 7 and spaces at 3 and 9, so it becomes "Net
    // Worth" / "Total". A heading with no space stays on one line and text() narrows it.
    if (text.size() <= maxChars) return {text, QString()};
    int best = -1;
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char(' ') && (best < 0 || std::abs(i - text.size() / 2) < std::abs(best - text.size() / 2)))
            best = i;
    if (best < 0) return {text, QString()};
    return {text.left(best), text.mid(best + 1)};
}

} // namespace

QColor BandColour() { return QColor(214, 226, 240); }

QRectF DrawChartPageHeading(QPainter& painter, const QRectF& printable, const PageFurniture& furniture)
{
    // One line of the schedule's grid: the printable height / 63.
    const double line = printable.height() / PageLines;
    // Returns `printable` unchanged, with nothing drawn, when its height or width is not positive.
    if (line <= 0 || printable.width() <= 0) return printable;
    QFont font(QtFromText8(furniture.fontFace));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(std::max(1, static_cast<int>(line * 0.8)));
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF row(printable.left(), printable.top(), printable.width(), line * 1.2);
    painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, QtFromText8(furniture.fileLine));
    painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, QtFromText8(furniture.dateLine));
    const QPaintDevice* d = painter.device();
    // With no device, the rule's width is worked out as if the device had 96 dpi.
    painter.setPen(QPen(Qt::black, std::max(1.0, (d ? d->logicalDpiX() : 96) / 150.0)));
    painter.drawLine(QPointF(row.left(), row.bottom()), QPointF(row.right(), row.bottom()));
    painter.restore();
    QRectF rest = printable;
    // The chart area starts half a line below the rule under the 1.2-line heading row.
    rest.setTop(row.bottom() + line * 0.5);
    return rest;
}

QColor RedFlagColour() { return QColor(200, 0, 0); }

PageFurniture FurnitureOf(const Scenario& s, const SettingsBlock& settings, const DateTime& now)
{
    PageFurniture f;
    const std::string name = std::filesystem::path(s.fileName).filename().string();
    char text[96];
    f.fileLine = s.titles.useTitle[0] == 1 ? GetText(s.titles.reportTitle[0]) : "File: " + name;
    // The printed year is 2000 plus the year's last two digits, kept non-negative by the added 100
    // before the second modulo.
    const int month = now.month >= 1 && now.month <= 12 ? now.month : 1;
    std::snprintf(text, sizeof text, "Date: %s %d, %d", MonthNames[month - 1], now.day,
                  2000 + ((now.year % 100) + 100) % 100);
    f.dateLine = s.titles.useTitle[1] == 1 ? GetText(s.titles.reportTitle[1]) : text;
    // Converts to a 12-hour clock: hour 0 prints as 12 AM and hour 13 as 1 PM.
    int hour = now.hour % 12;
    if (hour == 0) hour = 12;
    std::snprintf(text, sizeof text, "Time: %d:%02d:%02d %s ", hour, now.minute, now.second,
                  now.hour < 12 ? "AM" : "PM");
    f.timeLine = s.titles.useTitle[2] == 1 ? GetText(s.titles.reportTitle[2]) : text;
    f.banding = settings.reportBanding != 0;
    f.boxing = settings.reportBoxes != 0;
    f.columns = settings.reportColumns != 0;
    const std::string face = GetText(s.fonts[0].faceName);
    // An empty face name falls back to ReportFontFace.
    f.fontFace = face.empty() ? ReportFontFace : face;
    f.italic = s.fonts[0].italic != 0;
    return f;
}

bool DrawSchedulePage(QPainter& painter, const PageSetup& setup, const std::filesystem::path& dir,
                      int pageNumber, int pageCount, const PageFurniture& furniture)
{
    // Pages are counted as sheets, the title page first, as the print dialog's page range counts
    // them: asking for pages 2 to 3 prints the sheets headed "Page 2" and "Page 3".
    const int sheets = pageCount + 1;
    // Any page number of zero or below draws the title page. Page file n is headed "Page n+1 of
    // pageCount+1": file 2 of 5 prints as "Page 3 of 6".
    if (pageNumber <= 0) {
        // Title page: the heading twice and the three lines three times their usual size.
        return DrawLaidOut(painter, setup, furniture, [&](PageWriter& w) {
            w.pageNumber(1, sheets);
            w.text(14, 0, PageColumns, QStringLiteral("Financial Schedule"), FontKind::TitleHeading, Qt::AlignHCenter, 2);
            w.band(20, 10);
            w.text(20.5, 1, PageColumns - 2, QtFromText8(furniture.fileLine), FontKind::TitleBody, Qt::AlignHCenter, 3);
            w.text(23.5, 1, PageColumns - 2, QtFromText8(furniture.dateLine), FontKind::TitleBody, Qt::AlignHCenter, 3);
            w.text(26.5, 1, PageColumns - 2, QtFromText8(furniture.timeLine), FontKind::TitleBody, Qt::AlignHCenter, 3);
            // The title layout always reports PageLines, so its pitch is never tightened.
            return double(PageLines);
        });
    }

    std::vector<std::string> lines;
    if (!ReadLines(dir / ("page" + std::to_string(pageNumber)), lines)) return false;
    return DrawLaidOut(painter, setup, furniture, [&](PageWriter& w) {
        double y = w.furniture(QStringLiteral("Financial Schedule"), pageNumber + 1, sheets);
        bool titleBandOpen = false; // the first of the two column title lines drew the band
        for (const std::string& raw : lines) {
            // Lines starting with '?' are not drawn. A "?Bo" line adds half a line of space, and
            // any '?' line ends a pair of column title lines.
            if (!raw.empty() && raw[0] == '?') {
                if (raw.rfind("?Bo", 0) == 0) y += 0.5;
                titleBandOpen = false;
                continue;
            }
            if (Contains(raw, "-----")) continue;
            const std::string line = WithoutPageIndent(raw);
            // Column titles come in pairs of lines. The first line of a pair draws a band two
            // lines high that also covers the second, and the flag flips back after the second
            // line.
            if (IsColumnTitle(line)) {
                if (!titleBandOpen) w.band(y, 2);
                ScheduleColumns(w, y, line, FontKind::Heading);
                y += 1;
                titleBandOpen = !titleBandOpen;
                continue;
            }
            titleBandOpen = false;
            if (IsSectionHeading(line)) {
                QString t = Trimmed(line);
                const bool red = IsRedFlagLine(line); // "Red flags at age ..."
                if (red) w.colour(RedFlagColour());
                w.text(y, 2, PageColumns - 2, t, FontKind::Heading, Qt::AlignLeft);
                if (red) w.colour(Qt::black);
                // The "Financial Scenario" heading is followed by half a line of extra space.
                y += Contains(line, "Financial Scenario") ? 1.5 : 1;
                continue;
            }
            // A row whose text after the ten-blank indent starts with a digit from 1 to 9 advances
            // 2.5 lines in all. It gets three quarters of a line above, a one-line band, and three
            // quarters of a line below.
            if (raw.size() > 10 && raw.compare(0, 10, "          ") == 0 && raw[10] >= '1' && raw[10] <= '9') {
                y += 0.75;
                w.band(y, 1);
                ScheduleColumns(w, y, line, FontKind::Body);
                y += 1.75;
                continue;
            }
            QString t = QtFromText8(line);
            // Tabs become single spaces because plain lines are drawn as one piece of text from
            // column 8.
            t.replace(QLatin1Char('\t'), QLatin1Char(' '));
            // Red flags print red, as the results list shows them (grey on a black and white printer).
            const bool red = IsRedFlagLine(line);
            if (red) w.colour(RedFlagColour());
            w.text(y, 8, PageColumns - 8, t, FontKind::Body, Qt::AlignLeft);
            if (red) w.colour(Qt::black);
            y += 1;
        }
        // The final y is the number of lines used, and the second pass sizes its grid from it.
        return y;
    });
}

bool DrawReportPage(QPainter& painter, const PageSetup& setup, const std::filesystem::path& dir,
                    const std::string& title, int pageNumber, int pageCount, const PageFurniture& furniture)
{
    std::vector<std::string> lines;
    if (!ReadLines(dir / ("rpage" + std::to_string(pageNumber)), lines)) return false;
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : lines) {
        // Empty lines, '?' control lines and dashed lines are skipped before any counting, so
        // `rows` holds only the heading row and the data rows.
        if (line.empty() || line[0] == '?' || Contains(line, "-----")) continue;
        rows.push_back(SplitTabs(line));
    }
    // Takes the widest row as the column count. The first column's width comes from the longest
    // trimmed first field in the rows below the heading, at least 5 characters plus 2 cells and at
    // most 30 cells. For example, 4 columns with a longest name of 12 characters give a first
    // column of 14 cells and three columns of (118 - 14) / 3 ≈ 34.7 cells each.
    std::size_t columns = 1;
    std::size_t firstChars = 5;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        columns = std::max(columns, rows[r].size());
        if (r > 0 && !rows[r].empty()) firstChars = std::max(firstChars, static_cast<std::size_t>(Trimmed(rows[r][0]).size()));
    }
    const double firstWidth = std::min<double>(30, static_cast<double>(firstChars) + 2);
    const double each = columns > 1 ? (PageColumns - firstWidth) / static_cast<double>(columns - 1) : 0;
    auto columnAt = [&](std::size_t c) { return c == 0 ? 0.0 : firstWidth + (c - 1) * each; };
    // With a single column, that column takes the full page width.
    auto widthOf = [&](std::size_t c) { return c == 0 ? (columns > 1 ? firstWidth : double(PageColumns)) : each; };

    return DrawLaidOut(painter, setup, furniture, [&](PageWriter& w) {
        // Report pages have no title page, so the heading shows pageNumber of pageCount without
        // any offset.
        double y = w.furniture(QtFromText8(title), pageNumber, pageCount);
        const double tableTop = y;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const auto& fields = rows[r];
            if (r == 0) {
                // The column titles, in a band two lines high.
                w.band(y, 2);
                for (std::size_t c = 0; c < fields.size(); ++c) {
                    const QString t = Trimmed(fields[c]);
                    const auto [top, bottom] = SplitHeading(t, widthOf(c) - 1);
                    const int align = c == 0 ? Qt::AlignLeft : Qt::AlignHCenter;
                    // A heading that fits on one line is centred half a line down in the two-line
                    // band.
                    if (bottom.isEmpty()) w.text(y + 0.5, columnAt(c) + 0.5, widthOf(c) - 1, top, FontKind::Heading, align);
                    else {
                        w.text(y, columnAt(c) + 0.5, widthOf(c) - 1, top, FontKind::Heading, align);
                        w.text(y + 1, columnAt(c) + 0.5, widthOf(c) - 1, bottom, FontKind::Heading, align);
                    }
                }
                y += 2.25;
                continue;
            }
            // Every second data row (r = 2, 4, …) gets a filled band without an outline.
            if (r % 2 == 0) w.band(y, 1, 0, PageColumns, true, false);
            for (std::size_t c = 0; c < fields.size(); ++c) {
                // Amounts in the money form of the results ("$986,000.00"), set right; the first
                // column (the age or a name) and other text as written. A one-character mark ("X")
                // stands under the middle of its column's heading, as the heading is centred.
                const QString t = c == 0 ? Trimmed(fields[c]) : Trimmed(ShownFigure(fields[c]));
                const int align = c > 0 && LooksNumeric(t) ? Qt::AlignRight
                                  : c > 0 && t.size() == 1 ? Qt::AlignHCenter
                                                           : Qt::AlignLeft;
                w.text(y, columnAt(c) + 0.5, widthOf(c) - 1, t, FontKind::Body, align);
            }
            y += 1;
        }
        if (w.furnitureOptions().columns)
            for (std::size_t c = 1; c < columns; ++c) w.rule(tableTop, y - tableTop, columnAt(c));
        // The table is outlined only when it has at least one data row below the heading.
        if (rows.size() > 1) w.band(tableTop, y - tableTop, 0, PageColumns, false, true);
        return y;
    });
}

} // namespace tv::render
