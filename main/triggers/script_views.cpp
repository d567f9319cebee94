/*
 * Builds the widgets of the detail column and the banner for a map with no scripts, from plain
 * script data. The add functions append to a layout the caller owns and keep no state, so a
 * changed selection or search means building the column again. What to show comes from shaping
 * calls such as keptHints, playerFacts, orBlocks and sectionLines; the code here turns their
 * answers into labels, frames and layouts. Small helpers for fonts, colours and icons feed the
 * public views, and lineView draws one condition or action for each part of a script. Many widgets
 * carry object names starting with "scripts.", used for lookup and for style sheet selectors.
 */
#include "main/triggers/script_views.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "main/shell/text_colors.h"
#include "main/triggers/script_shape.h"
#include "main/triggers/script_tree.h"

namespace qor_app::scripts {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

const QColor kPurple(175, 82, 222);

// Returns the widget's text colour at 55 percent alpha. With no widget it starts from black, not
// from the application palette.
QColor secondary(const QWidget* w) {
    QColor c = w ? w->palette().color(QPalette::WindowText) : QColor(Qt::black);
    c.setAlphaF(0.55);
    return c;
}

QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 2));
}

QColor withAlpha(QColor c, double a) {
    c.setAlphaF(a);
    return c;
}

// Sizes are always taken from the application font, also for the fixed-width one, so both kinds
// line up at the same factor: with a 10 point application font, 0.8 gives 8 points. A font sized
// in pixels reports a point size of -1, and the check then leaves its size alone.
QFont scaled(double factor, bool bold = false, bool mono = false) {
    QFont f = mono ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font();
    if (f.pointSizeF() > 0) f.setPointSizeF(QApplication::font().pointSizeF() * factor);
    f.setBold(bold);
    return f;
}

// Every caption and map string shown through here is plain text, so a name holding "<b>" appears
// literally instead of being read as markup. An invalid colour sets no style sheet and the label
// keeps the palette's colour.
QLabel* text(const QString& t, const QFont& font, const QColor& colour = QColor(), bool wrap = false) {
    auto* l = new QLabel(t);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setWordWrap(wrap);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (colour.isValid()) l->setStyleSheet("color: " + rgba(colour) + ";");
    return l;
}

QLabel* iconLabel(QStyle::StandardPixmap which, int size, double opacity = 1.0) {
    auto* l = new QLabel;
    l->setTextFormat(Qt::PlainText);
    QPixmap pm = QApplication::style()->standardIcon(which).pixmap(size, size);
    // A pixmap has no opacity of its own, so the icon is painted at the wanted opacity onto a
    // transparent one of the same size. The painter has to end before the result is copied and
    // used.
    if (opacity < 1.0) {
        QPixmap faded(pm.size());
        faded.fill(Qt::transparent);
        QPainter p(&faded);
        p.setOpacity(opacity);
        p.drawPixmap(0, 0, pm);
        p.end();
        pm = faded;
    }
    l->setPixmap(pm);
    return l;
}

QWidget* titled(const QString& title, const QString& id) {
    QLabel* l = text(title, scaled(1.4, true), QColor(), true);
    if (!id.isEmpty()) l->setObjectName(id);
    return l;
}

QWidget* problemLabel(const QString& problem) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    h->addWidget(iconLabel(QStyle::SP_MessageBoxWarning, 14), 0, Qt::AlignTop);
    h->addWidget(text(problem, QApplication::font(), text_colors::warningOrange(), true), 1);
    return w;
}

}  // namespace

WrapLayout::WrapLayout(QWidget* parent, int spacing) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// QLayout leaves its items to the subclass, so they are deleted here. Taking from the front ends
// the loop by itself, because takeAt returns null once the list is empty.
WrapLayout::~WrapLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::addItem(QLayoutItem* item) { items_.append(item); }

// Hands the item over to the caller, who then owns it. An index out of range returns null, which
// Qt relies on when it empties a layout.
QLayoutItem* WrapLayout::takeAt(int i) {
    return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr;
}

// Walks the items just as setGeometry does, without moving them. With gap 6, width 100 and three
// items of 40 by 20, the second ends at 86 and fits; the third would end at 132, so it starts a
// second row and the result is 86 by 46. The two walks must break rows at the same places, or the
// reserved height will not match what is drawn.
QSize WrapLayout::measure(int width) const {
    const bool bounded = width >= 0;
    int x = 0, y = 0, rowHeight = 0, widest = 0;
    for (QLayoutItem* item : items_) {
        const QSize s = item->sizeHint();
        // The test on x keeps an item wider than the whole width on the row it starts, instead of
        // leaving an empty row above it. A negative width never breaks, which gives sizeHint a
        // single row.
        if (bounded && x > 0 && x + s.width() > width) {
            y += rowHeight + gap_;
            x = 0;
            rowHeight = 0;
        }
        x += s.width() + gap_;
        rowHeight = std::max(rowHeight, s.height());
        // x already includes the gap after this item, so it is taken off again to get the item's
        // right edge.
        widest = std::max(widest, x - gap_);
    }
    return {bounded ? std::min(width, widest) : widest, y + rowHeight};
}

int WrapLayout::heightForWidth(int width) const { return measure(width).height(); }
QSize WrapLayout::sizeHint() const { return measure(-1); }

// Only the widest item limits the width, since all others can wrap. The height stays 0 because the
// real one depends on the width and comes from heightForWidth.
QSize WrapLayout::minimumSize() const {
    QSize widest;
    for (QLayoutItem* item : items_) widest = widest.expandedTo(item->sizeHint());
    return {widest.width(), 0};
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    int x = rect.left(), y = rect.top(), rowHeight = 0;
    for (QLayoutItem* item : items_) {
        const QSize s = item->sizeHint();
        // QRect::right() is left plus width minus 1, so 1 is added to get the true edge. Without
        // it, an item that fits exactly would wrap here but not in measure.
        if (x > rect.left() && x + s.width() > rect.right() + 1) {
            y += rowHeight + gap_;
            x = rect.left();
            rowHeight = 0;
        }
        item->setGeometry(QRect(QPoint(x, y), s));
        x += s.width() + gap_;
        rowHeight = std::max(rowHeight, s.height());
    }
}

QWidget* tag(const QString& caption, const QString& help) {
    QLabel* l = text(caption, scaled(0.8, false, true));
    // This replaces the label's whole style sheet, which is why no colour is passed to text above:
    // it would be lost.
    l->setStyleSheet("padding: 0px 3px; border-radius: 3px; background: " +
                     rgba(withAlpha(secondary(nullptr), 0.15)) + ";");
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!help.isEmpty()) l->setToolTip(help);
    return l;
}

// Returns null when keptHints leaves nothing, so callers test the result before adding it. The box
// has no parent yet; adding it to a layout gives it one.
QWidget* hintBox(const std::vector<ScriptHint>& hints) {
    const auto kept = keptHints(hints);
    if (kept.empty()) return nullptr;
    auto* box = new QFrame;
    box->setObjectName("scripts.hints");
    // The dot in the object name is escaped, since a bare dot in a selector would start a class
    // name. Selecting by name also keeps the background off the labels inside, which are frames
    // too.
    box->setStyleSheet("QFrame#scripts\\.hints { border-radius: 6px; background: " +
                       rgba(withAlpha(QApplication::palette().color(QPalette::Highlight), 0.07)) + "; }");
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(6);
    for (const auto& hint : kept) {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        h->addWidget(iconLabel(hint.topic == "problem" ? QStyle::SP_MessageBoxWarning
                                                       : QStyle::SP_MessageBoxInformation,
                               14),
                     0, Qt::AlignTop);
        h->addWidget(text(q(hint.text), scaled(0.95), QColor(), true), 1);
        row->setToolTip(hintTooltip(hint));
        v->addWidget(row);
    }
    return box;
}

QWidget* emptyMapBanner(const std::vector<ScriptHint>& hints) {
    auto* banner = new QFrame;
    banner->setObjectName("scripts.empty");
    banner->setStyleSheet("QFrame#scripts\\.empty { background: " +
                          rgba(withAlpha(QApplication::palette().color(QPalette::Highlight), 0.07)) + "; }");
    auto* v = new QVBoxLayout(banner);
    v->setContentsMargins(14, 10, 14, 10);
    v->setSpacing(3);
    // Unlike hintBox, this shows every hint it is given. Those with topic "empty" become the
    // larger headline, the rest small quiet text.
    for (const auto& hint : hints) {
        QFont font = hint.topic == "empty" ? scaled(1.2) : scaled(0.95);
        if (hint.topic == "empty") font.setWeight(QFont::DemiBold);
        QLabel* l = text(q(hint.text), font, hint.topic == "empty" ? QColor() : secondary(nullptr), true);
        l->setToolTip(q(hint.source));
        v->addWidget(l);
    }
    return banner;
}

void addSummary(QLayout* to, const MapScripts& scripts) {
    to->addWidget(titled("Scripts", {}));
    to->addWidget(text(summaryLine(scripts), QApplication::font(), secondary(nullptr), true));
    if (QWidget* box = hintBox(scripts.hints)) to->addWidget(box);
}

void addPlayerDetail(QLayout* to, const ScriptPlayer& p) {
    to->addWidget(titled(q(p.label), "scripts.detail.name"));
    auto* grid = new QWidget;
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(4);
    int row = 0;
    for (const auto& [caption, value] : playerFacts(p)) {
        g->addWidget(text(caption, QApplication::font(), secondary(nullptr)), row, 0);
        QLabel* v = text(value, QApplication::font());
        // The count label is found by its caption, so renaming that caption in playerFacts without
        // changing it here drops the object name.
        if (caption == "Scripts") v->setObjectName("scripts.detail.count");
        g->addWidget(v, row, 1);
        ++row;
    }
    // Column 2 holds nothing and takes the spare width, which keeps captions and values close
    // together at the left.
    g->setColumnStretch(2, 1);
    to->addWidget(grid);
    // The player's single hint is wrapped as a list with the role as its topic, so it goes through
    // the same filter as the others and may give no box.
    if (QWidget* box = hintBox({{p.role, p.hint, p.hintSource}})) to->addWidget(box);
}

void addGroupDetail(QLayout* to, const ScriptNode& group, const std::vector<ScriptNode>& scripts,
                    const std::vector<ScriptHint>& hints) {
    to->addWidget(titled(q(group.name), "scripts.detail.name"));
    to->addWidget(text("VededEduziru: " + q(group.label), scaled(0.9, false, true), secondary(nullptr)));
    auto* flags = new QWidget;
    auto* h = new QHBoxLayout(flags);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(tag(group.active ? "Active" : "Inactive", {}));
    if (group.subroutine) h->addWidget(tag("Subroutine", {}));
    h->addWidget(text("scripts: " + QString::number(static_cast<qlonglong>(scripts.size())),
                      QApplication::font(), secondary(nullptr)));
    h->addStretch(1);
    to->addWidget(flags);
    if (!group.problem.empty()) to->addWidget(text(q(group.problem), QApplication::font(), text_colors::warningOrange(), true));
    if (QWidget* box = hintBox(hints)) to->addWidget(box);
    // A campaign map's group can hold hundreds of scripts: one list, no widget per row.
    if (!scripts.empty()) to->addWidget(new ScriptRowList(scripts));
}

// Turns the runs from sentence() into spans. Text from the map is escaped run by run, so only the
// tags written here act as markup; a run with no style is added without a span.
QString sentenceHtml(const ScriptLine& line, const QString& highlight, const QPalette& palette) {
    const QColor accent = palette.color(QPalette::Highlight);
    QString html;
    for (const auto& run : sentence(line, highlight)) {
        QString style;
        if (run.value) style += "color:" + accent.name() + ";font-weight:bold;background-color:" +
                                rgba(withAlpha(accent, 0.08)) + ";";
        // This comes after the value's style on purpose: for a run that is both, the later
        // background wins, so the search mark covers the faint accent tint while the colour and
        // bold stay. Alpha 89 of 255 is written as 0.35.
        if (run.highlighted) style += "background-color:" + rgba(QColor(255, 255, 0, 89)) + ";";
        const QString escaped = run.text.toHtmlEscaped();
        html += style.isEmpty() ? escaped : "<span style=\"" + style + "\">" + escaped + "</span>";
    }
    // Rich text folds runs of blanks; the sentence is shown as the store has it.
    return "<span style=\"white-space:pre-wrap\">" + html + "</span>";
}

namespace {

// Lays out one condition or action: an optional joiner at the left, then the sentence, the line's
// names and its note stacked beside it. An empty joiner adds no column, so such a line starts at
// the left edge.
QWidget* lineView(const ScriptLine& line, const QString& joiner, const QString& highlight) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    if (!joiner.isEmpty()) {
        QLabel* j = text(joiner, scaled(0.85, true), kPurple);
        j->setFixedWidth(30);
        j->setAlignment(Qt::AlignRight | Qt::AlignTop);
        h->addWidget(j, 0, Qt::AlignTop);
    }
    auto* v = new QVBoxLayout;
    v->setSpacing(2);
    // The sentence is the one label here in rich text, so it does not go through text(), which
    // would show the tags.
    auto* s = new QLabel(sentenceHtml(line, highlight, QApplication::palette()));
    s->setTextFormat(Qt::RichText);
    s->setWordWrap(true);
    s->setTextInteractionFlags(Qt::TextSelectableByMouse);
    s->setObjectName("scripts.line." + QString::number(static_cast<qlonglong>(line.id)));
    v->addWidget(s);
    QColor tertiary = secondary(nullptr);
    tertiary.setAlphaF(0.35);
    v->addWidget(text(lineNames(line), scaled(0.75), tertiary));
    if (!line.note.empty()) {
        auto* note = new QWidget;
        auto* nh = new QHBoxLayout(note);
        nh->setContentsMargins(0, 0, 0, 0);
        nh->setSpacing(4);
        const bool warning = noteIsWarning(line);
        nh->addWidget(iconLabel(warning ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation, 12),
                      0, Qt::AlignTop);
        nh->addWidget(text(q(line.note), scaled(0.85), warning ? text_colors::warningOrange() : secondary(nullptr), true), 1);
        v->addWidget(note);
    }
    h->addLayout(v, 1);
    return w;
}

QWidget* indented(QWidget* child) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(16, 0, 0, 0);
    h->addWidget(child);
    return w;
}

void addSection(QLayout* to, const QString& title, const std::string& comment, const QString& id) {
    QFont headline = QApplication::font();
    headline.setBold(true);
    QLabel* l = text(title, headline);
    l->setContentsMargins(0, 6, 0, 0);
    l->setObjectName("scripts.section." + id);
    to->addWidget(l);
    if (!comment.empty()) {
        QFont italic = QApplication::font();
        italic.setItalic(true);
        to->addWidget(text(q(comment), italic, secondary(nullptr), true));
    }
}

// Shows the lines of one section; sectionLines gives indexes into detail.lines, not copies. The
// placeholder appears only when there are no lines and the caller passed a text for it.
void addLines(QLayout* to, const ScriptDetail& detail, const std::string& section, const QString& empty,
              const QString& highlight) {
    const auto lines = sectionLines(detail, section);
    if (lines.empty() && !empty.isEmpty())
        to->addWidget(indented(text(empty, QApplication::font(), secondary(nullptr))));
    auto* stack = new QWidget;
    auto* v = new QVBoxLayout(stack);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    for (std::size_t i : lines) v->addWidget(lineView(detail.lines[i], {}, highlight));
    to->addWidget(indented(stack));
}

}  // namespace

void addScriptDetail(QLayout* to, const ScriptNode& script, const ScriptDetail& detail,
                     const QString& highlight) {
    to->addWidget(titled(nodeName(script), "scripts.detail.name"));
    to->addWidget(text("VededEduziru: " + q(script.label), scaled(0.9, false, true), secondary(nullptr)));
    if (!script.comment.empty()) {
        QFont italic = QApplication::font();
        italic.setItalic(true);
        QLabel* c = text(q(script.comment), italic, QColor(), true);
        c->setObjectName("scripts.detail.comment");
        to->addWidget(c);
    }
    auto* flags = new QWidget;
    flags->setObjectName("scripts.detail.flags");
    // The tags wrap instead of forcing the column wider, since the layout reports its height for
    // whatever width it gets.
    auto* wrap = new WrapLayout(flags, 6);
    for (const auto& t : detailFlags(script)) wrap->addWidget(tag(t.text, t.help));
    to->addWidget(flags);
    if (!script.problem.empty()) to->addWidget(problemLabel(q(script.problem)));
    if (QWidget* box = hintBox(detail.hints)) to->addWidget(box);

    addSection(to, "If", script.conditionComment, "if");
    const auto blocks = orBlocks(detail);
    if (blocks.empty()) to->addWidget(indented(text("No conditions", QApplication::font(), secondary(nullptr))));
    // Each block is a framed set of conditions joined by AND, with OR between frames. Blocks of
    // two lines and one line read: first, AND second, OR, third. The first block and the first
    // line of each block carry no joiner.
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        if (k >= 1) to->addWidget(indented(text("OR", scaled(0.85, true), kPurple)));
        auto* box = new QFrame;
        box->setObjectName("scripts.or." + QString::number(static_cast<qulonglong>(k)));
        // The index is part of the name and the selector, so each frame's sheet matches only
        // itself. Both strings must change together or the border disappears.
        box->setStyleSheet("QFrame#scripts\\.or\\." + QString::number(static_cast<qulonglong>(k)) +
                           " { border: 1px solid " + rgba(withAlpha(kPurple, 0.35)) + "; border-radius: 6px; }");
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(8, 8, 8, 8);
        v->setSpacing(4);
        const auto& lines = blocks[k].lines;
        for (std::size_t i = 0; i < lines.size(); ++i)
            v->addWidget(lineView(detail.lines[lines[i]], i >= 1 ? QStringLiteral("AND") : QString(), highlight));
        to->addWidget(indented(box));
    }
    addSection(to, "Then", script.actionComment, "then");
    addLines(to, detail, "then", "No actions", highlight);
    // An else part is shown only when the script has one, and without a placeholder, whereas If
    // and Then always appear and say when they are empty.
    if (hasElse(detail)) {
        addSection(to, "Else", {}, "else");
        addLines(to, detail, "else", {}, highlight);
    }
}

}  // namespace qor_app::scripts
