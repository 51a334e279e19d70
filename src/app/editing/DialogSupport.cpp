#include "app/editing/DialogSupport.h"

#include "model/TextOrder.h"

#include "engine/Loan.h"
#include "model/Text.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "render/QtText8.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace tv::app {

namespace {

// Gives a label or button text a keyboard mnemonic on its first letter not yet taken in this
// dialog, so that every field can be reached with Alt and a letter.
QString WithMnemonic(QWidget* dialog, const char* text)
{
    QString label = QString::fromLatin1(text);
    if (label.contains(QLatin1Char('&'))) return label;
    QString used = dialog->property("tvMnemonics").toString();
    for (qsizetype i = 0; i < label.size(); ++i) {
        const QChar c = label[i].toLower();
        if (!c.isLetter() || used.contains(c)) continue;
        used += c;
        dialog->setProperty("tvMnemonics", used);
        return label.left(i) + QLatin1Char('&') + label.mid(i);
    }
    return label;
}

// A scroll area as large as the fields it holds while the screen has room for them, never
// larger than the screen less the room `below` (the buttons) and a window frame need.
class FittingScrollArea : public QScrollArea {
public:
    explicit FittingScrollArea(QWidget* below) : below_(below)
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }

    QSize sizeHint() const override
    {
        if (!widget()) return QScrollArea::sizeHint();
        QSize content = widget()->sizeHint();
        const QSize room = roomOnScreen();
        if (content.height() > room.height()) content.rwidth() += verticalScrollBar()->sizeHint().width();
        return content.boundedTo(room);
    }

    QSize minimumSizeHint() const override
    {
        if (!widget()) return QScrollArea::minimumSizeHint();
        const QSize content = widget()->minimumSizeHint();
        const QSize room = roomOnScreen();
        const int scrollBar = verticalScrollBar()->sizeHint().width();
        // As wide as the fields like to be (plus a scroll bar when they cannot all be shown), as
        // tall as the fields when the screen has room, else a part of them.
        const int wanted = std::max(content.width(), widget()->sizeHint().width());
        const int width = content.height() > room.height() ? wanted + scrollBar : wanted;
        const int height = std::min(content.height(), std::max(room.height(), 6 * fontMetrics().height()));
        return QSize(std::min(width, room.width()), height);
    }

protected:
    // The fields are added after the area was made: the dialog's layout learns of each change.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
    bool viewportEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::viewportEvent(event);
    }
    void showEvent(QShowEvent* event) override
    {
        updateGeometry();
        QScrollArea::showEvent(event);
    }

private:
    QSize roomOnScreen() const
    {
        const QScreen* screen = this->screen();
        if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const QSize available = screen->availableGeometry().size();
        // The window's title bar and frame, the dialog's margins and spacing, and the buttons.
        const int frame = 3 * fontMetrics().height() + 24;
        const int buttons = below_ ? below_->sizeHint().height() : 0;
        return QSize(std::max(available.width() - 40, 200), std::max(available.height() - frame - buttons, 100));
    }

    QWidget* below_;
};

} // namespace


QString Shown(const char* format, double value)
{
    if (!std::isfinite(value)) value = 0;
    return QString::fromStdString(Format(format, value)).trimmed();
}

EditDialog::EditDialog(const char* title, const char* objectName, int helpContext, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QString::fromLatin1(title));
    setObjectName(QString::fromLatin1(objectName));
    setModal(true);
    // OK and Cancel are reached with Enter and Esc; their letters stay free for the fields.
    setProperty("tvMnemonics", QStringLiteral(""));

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    buttons_->setObjectName(QStringLiteral("buttons"));

    auto* fields = new QWidget;
    fields->setObjectName(QStringLiteral("fields"));
    form_ = new QFormLayout;
    form_->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    body_ = new QVBoxLayout(fields);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->addLayout(form_);
    scroll_ = new FittingScrollArea(buttons_);
    scroll_->setObjectName(QStringLiteral("fieldsArea"));
    scroll_->setWidget(fields);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(scroll_, 1);
    outer->addWidget(buttons_);

    buttons_->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons_, &QDialogButtonBox::helpRequested, this,
            [this, helpContext] { platform::ShowHelpContext(this, helpContext); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this, helpContext] { platform::ShowHelpContext(this, helpContext); });
}

void EditDialog::setVisible(bool visible)
{
    // The fields were added after the scroll area was made: the sizes it reported are stale.
    if (visible) {
        QWidget* fields = scroll_->widget();
        if (fields && fields->layout()) fields->layout()->invalidate();
        scroll_->updateGeometry();
        // The buttons were made before the fields: taken out and put back, Tab reaches them
        // after the last field.
        if (auto* outer = qobject_cast<QVBoxLayout*>(layout()); outer && !buttonsLast_) {
            buttonsLast_ = true;
            outer->removeWidget(buttons_);
            buttons_->setParent(nullptr);
            outer->addWidget(buttons_);
        }
        // The dialog's own buttons take letters still free once all its fields have theirs.
        QString used = property("tvMnemonics").toString();
        auto taken = [&used](const QString& text) {
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            if (at >= 0 && at + 1 < text.size() && !used.contains(text[at + 1].toLower())) used += text[at + 1].toLower();
        };
        for (QLabel* l : findChildren<QLabel*>()) taken(l->text());
        for (QAbstractButton* b : findChildren<QAbstractButton*>()) taken(b->text());
        setProperty("tvMnemonics", used);
        for (QPushButton* b : findChildren<QPushButton*>()) {
            if (buttons_->standardButton(b) != QDialogButtonBox::NoButton) continue; // OK, Cancel, Help
            if (!b->text().contains(QLatin1Char('&'))) b->setText(WithMnemonic(this, b->text().toLatin1().constData()));
        }
    }
    QDialog::setVisible(visible);
}

QLineEdit* EditDialog::addText(const char* label, const char* name, int maxBytes)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxBytes);
    form_->addRow(WithMnemonic(this, label), e);
    return e;
}

QLineEdit* EditDialog::addNumber(const char* label, const char* name, int maxChars)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    // Room for thousands separators, a "$" or a "%" around the digits the field holds.
    e->setMaxLength(std::max(maxChars - 1, 24));
    form_->addRow(WithMnemonic(this, label), e);
    return e;
}

QCheckBox* EditDialog::addCheck(const char* text, const char* name)
{
    auto* c = new QCheckBox(WithMnemonic(this, text));
    c->setObjectName(QString::fromLatin1(name));
    form_->addRow(c);
    return c;
}

QComboBox* EditDialog::addCombo(const char* label, const char* name)
{
    auto* c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    form_->addRow(WithMnemonic(this, label), c);
    return c;
}

QLineEdit* EditDialog::addReadOnly(const char* label, const char* name)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    // A figure worked out for the user is shown on the dialog's own background, not as a box
    // to type into.
    QPalette palette = e->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    e->setPalette(palette);
    form_->addRow(QString::fromLatin1(label), e);
    return e;
}

QPushButton* EditDialog::addButton(const char* text, const char* name)
{
    auto* b = new QPushButton(WithMnemonic(this, text));
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    form_->addRow(b);
    return b;
}

QPushButton* ActionButton(const char* text, const char* name)
{
    auto* b = new QPushButton(QString::fromLatin1(text));
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

void EditDialog::refuse(const Message& message, QWidget* field)
{
    platform::ShowMessage(this, message, platform::Buttons::Ok, platform::Icon::Stop);
    if (!field) return;
    if (scroll_->isAncestorOf(field)) scroll_->ensureWidgetVisible(field);
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

std::optional<float> EditDialog::read(QLineEdit* field, Field rule)
{
    FieldRead v = ReadField(rule, text8(field, 1024));
    if (!v.value) {
        refuse(*v.error, field);
        return std::nullopt;
    }
    return v.value;
}

std::optional<float> EditDialog::readAge(QLineEdit* field, Field rule)
{
    std::optional<float> v = read(field, rule);
    if (v) *v = std::trunc(*v) + 0.0f;
    return v;
}

void EditDialog::setText8(QLineEdit* field, const char* text, std::size_t maxBytes)
{
    std::string_view bytes(text, std::min(std::char_traits<char>::length(text), maxBytes));
    field->setText(render::QtFromText8(bytes));
}

std::string EditDialog::text8(const QLineEdit* field, std::size_t maxBytes)
{
    return render::Text8FromQt(field->text(), maxBytes);
}

// "No Selection" carries a value no account id has.
constexpr int NoSelectionData = -1;

void FillAccountCombo(QComboBox* combo, const Scenario& s, bool noSelection)
{
    combo->clear();
    if (noSelection) combo->addItem(QStringLiteral("No Selection"), NoSelectionData);
    std::vector<int> order;
    for (int i = 0; i < s.accountCount(); ++i) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&s](int a, int b) {
        return CompareNames(GetText(s.account(a).name), GetText(s.account(b).name)) < 0;
    });
    for (int i : order) {
        const Account& a = s.account(i);
        combo->addItem(render::QtFromText8(GetText(a.name)), static_cast<int>(a.id));
    }
}

plan::AccountRef ChosenAccount(const QComboBox* combo)
{
    if (combo->currentIndex() < 0) return std::nullopt;
    const int id = combo->currentData().toInt();
    if (id == NoSelectionData) return std::nullopt;
    return static_cast<plan::AccountId>(id);
}

void ChooseAccount(QComboBox* combo, plan::AccountRef account)
{
    combo->setCurrentIndex(combo->findData(account ? static_cast<int>(*account) : NoSelectionData));
}

bool InAssetAllocation(const Scenario& s, plan::AccountRef account)
{
    if (!account) return false;
    const int index = AccountIndexById(s, *account);
    if (index < 0) return false;
    unsigned slot = s.account(index).slot;
    return slot < static_cast<unsigned>(MaxAccounts) && s.slots.assetAllocation[slot] == 1;
}

void KeepWorkedOut(float& field, float computed)
{
    if (Format("%.2f", static_cast<double>(field)) != Format("%.2f", static_cast<double>(computed))) field = computed;
}

float LoanPayment(float amount, float downPayment, float rate, int years)
{
    // The figure the projection, the schedule and the reports keep: worked out once and rounded
    // to the cent (the single-precision formula shows 977.95 where the plan pays 977.96).
    return PaymentToTheCent(amount - downPayment, rate, years * 12);
}

} // namespace tv::app
