/*
 * Turns the search field and check boxes into a node search on the scene, and selects what it
 * finds. Each edit of the terms or of the "in" and "of" boxes runs onUpdateButtons(), which
 * decides whether the buttons work and what the label says. The buttons call onSelectAll() or
 * selectStep(), which search afresh through findMatches() and keep no list of results between
 * clicks. The choices are read from the settings in the constructor and written back in the
 * destructor.
 */
#include "ui/widgets/finditemsdialog.h"

#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/settings.h"
#include "core/windowutils.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "ui_finditemsdialog.h"

#include <QGraphicsView>
#include <QKeyEvent>
#include <QPushButton>

namespace {

const QString geometryKey = QStringLiteral("find_items_window_geometry");

// Views of the scene that are not a GraphPane are passed over.
void zoomOntoSelection(GraphScene *scene)
{
    for (QGraphicsView *view : scene->views()) {
        if (auto *pane = qobject_cast<GraphPane *>(view))
            pane->zoomSelected();
    }
}

bool isEscape(const QEvent *event)
{
    // The type is tested first because the cast holds only for key events.
    return event->type() == QEvent::KeyPress && static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Escape;
}

} // namespace

FindItemsDialog::FindItemsDialog(QWidget *parent, GraphScene *scene)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint
                  | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::FindItemsDialog>()),
      m_scene(scene)
{
    m_ui->setupUi(this);
    // Closing deletes the window, and the destructor then stores its state, so a pointer kept
    // elsewhere must not outlive the closing.
    setAttribute(Qt::WA_DeleteOnClose);
    m_ui->m_matchingComboBox->hide();
    m_ui->m_findLineEdit->setHintText(QStringLiteral("Search term(s)"));

    m_selectAllButton = m_ui->m_buttonBox->addButton(QStringLiteral("Select &All"), QDialogButtonBox::ActionRole);
    m_selectAllButton->setToolTip(QStringLiteral("Select all matching items in the Center pane."));
    m_selectNextButton = m_ui->m_buttonBox->addButton(QStringLiteral("Select &Next"), QDialogButtonBox::ActionRole);
    m_selectNextButton->setToolTip(QStringLiteral("Select the next matching item in the Center pane."));
    m_selectPrevButton
        = m_ui->m_buttonBox->addButton(QStringLiteral("Select &Previous"), QDialogButtonBox::ActionRole);
    m_selectPrevButton->setToolTip(QStringLiteral("Select the previous matching item in the Center pane."));
    QPushButton *close = m_ui->m_buttonBox->button(QDialogButtonBox::Close);
    close->setText(QStringLiteral("&Close"));
    close->setToolTip(QStringLiteral("Close this window"));

    // The stored choices go in before the signals are connected, so onUpdateButtons() runs once,
    // below, over the complete state. Without settings the form's own defaults stand.
    if (const Settings *store = settings()) {
        m_ui->m_findLineEdit->setText(store->findText());
        m_ui->m_matchingComboBox->setCurrentIndex(store->findAllAny());
        m_ui->m_inNamesCheckBox->setChecked(store->findInNames());
        m_ui->m_inIdsCheckBox->setChecked(store->findInIds());
        m_ui->m_inCommentsCheckBox->setChecked(store->findInComments());
        m_ui->m_inOptionsCheckBox->setChecked(store->findInOptions());
        m_ui->m_inColNamesCheckBox->setChecked(store->findInColNames());
        m_ui->m_inDataCheckBox->setChecked(store->findInData());
        m_ui->m_inputsCheckBox->setChecked(store->findOfInputs());
        m_ui->m_transformsCheckBox->setChecked(store->findOfTransforms());
        m_ui->m_outputsCheckBox->setChecked(store->findOfOutputs());
        m_ui->m_notesCheckBox->setChecked(store->findOfNotes());
        m_ui->m_zoomSelectedCheckBox->setChecked(store->findZoomSelected());
        m_ui->m_caseSensitiveCheckBox->setChecked(store->findCaseSenstive());
    }

    connect(m_ui->m_findLineEdit, &QLineEdit::textChanged, this, &FindItemsDialog::onUpdateButtons);
    connect(m_ui->m_matchingComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FindItemsDialog::onUpdateButtons);
    // The zoom and case boxes are left out: they change neither whether a search is possible nor
    // the summary text.
    for (QCheckBox *box : inBoxes() + ofBoxes())
        connect(box, &QCheckBox::toggled, this, &FindItemsDialog::onUpdateButtons);
    connect(m_selectAllButton, &QPushButton::clicked, this, &FindItemsDialog::onSelectAll);
    connect(m_selectNextButton, &QPushButton::clicked, this, &FindItemsDialog::onSelectNext);
    connect(m_selectPrevButton, &QPushButton::clicked, this, &FindItemsDialog::onSelectPrev);
    // Close has the reject role in a button box, so its click arrives as rejected().
    connect(m_ui->m_buttonBox, &QDialogButtonBox::rejected, this, &QWidget::close);
    onUpdateButtons();
    // Without a stored size the window fits its contents.
    restoreWindowGeometry(this, geometryKey, true);
    updateIcons();
}

// The controls can still be read here, since the child widgets are deleted later, by QWidget's own
// destructor. Saving here rather than on close also covers deletion by the parent.
FindItemsDialog::~FindItemsDialog()
{
    if (Settings *store = settings()) {
        store->setFindText(m_ui->m_findLineEdit->text());
        store->setFindAllAny(m_ui->m_matchingComboBox->currentIndex());
        store->setFindInNames(m_ui->m_inNamesCheckBox->isChecked());
        store->setFindInIds(m_ui->m_inIdsCheckBox->isChecked());
        store->setFindInComments(m_ui->m_inCommentsCheckBox->isChecked());
        store->setFindInOptions(m_ui->m_inOptionsCheckBox->isChecked());
        store->setFindInColNames(m_ui->m_inColNamesCheckBox->isChecked());
        store->setFindInData(m_ui->m_inDataCheckBox->isChecked());
        store->setFindOfInputs(m_ui->m_inputsCheckBox->isChecked());
        store->setFindOfTransforms(m_ui->m_transformsCheckBox->isChecked());
        store->setFindOfOutputs(m_ui->m_outputsCheckBox->isChecked());
        store->setFindOfNotes(m_ui->m_notesCheckBox->isChecked());
        store->setFindZoomSelected(m_ui->m_zoomSelectedCheckBox->isChecked());
        store->setFindCaseSenstive(m_ui->m_caseSensitiveCheckBox->isChecked());
    }
    saveWindowGeometry(this, geometryKey);
}

// Reached by an Escape that no control took: an open list of the combo box
// takes its own, and closes alone. In the search field Escape only clears
// the terms, as in every search field.
void FindItemsDialog::keyPressEvent(QKeyEvent *event)
{
    // An Escape typed in the search field can arrive here after it has cleared the text, so the
    // focus decides between closing and passing the key on.
    if (isEscape(event) && focusWidget() != m_ui->m_findLineEdit)
        close();
    else
        QWidget::keyPressEvent(event);
}

void FindItemsDialog::updateIcons()
{
    m_ui->m_findLineEdit->updateIcons();
}

// The order of this list is the order in which summaryText() names the fields.
QList<QCheckBox *> FindItemsDialog::inBoxes() const
{
    return {m_ui->m_inNamesCheckBox,   m_ui->m_inIdsCheckBox,      m_ui->m_inCommentsCheckBox,
            m_ui->m_inOptionsCheckBox, m_ui->m_inColNamesCheckBox, m_ui->m_inDataCheckBox};
}

QList<QCheckBox *> FindItemsDialog::ofBoxes() const
{
    return {m_ui->m_inputsCheckBox, m_ui->m_transformsCheckBox, m_ui->m_outputsCheckBox,
            m_ui->m_notesCheckBox};
}

QString FindItemsDialog::resultsText() const
{
    return m_ui->m_resultsLabel->text();
}

QStringList FindItemsDialog::searchTerms() const
{
    // Only the space character parts terms: "  foo   bar " gives foo and bar. Quote marks have no
    // special meaning, and a word typed twice is passed on twice.
    return m_ui->m_findLineEdit->text().trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Puts the search into words for the label. The terms foo and bar with index 0, and checked boxes
// labelled Names and Data, give "foo" AND "bar" IN Names OR Data. With no box checked the IN part
// is dropped. The "of" boxes, the case choice and the zoom choice are not mentioned.
QString FindItemsDialog::summaryText() const
{
    QStringList quoted;
    for (const QString &term : searchTerms())
        quoted.append(QStringLiteral("\"%1\"").arg(term));
    QString summary = quoted.join(m_ui->m_matchingComboBox->currentIndex() == 0 ? QStringLiteral(" AND ")
                                                                                 : QStringLiteral(" OR "));
    QStringList fields;
    for (const QCheckBox *box : inBoxes()) {
        if (box->isChecked())
            fields.append(box->text());
    }
    if (!fields.isEmpty())
        summary += QStringLiteral(" IN ") + fields.join(QStringLiteral(" OR "));
    return summary;
}

QList<Node *> FindItemsDialog::findMatches() const
{
    // The flags are plain bools told apart by position alone, so a swapped pair would still
    // compile. Note that the ids come after the comments and options here, unlike in inBoxes().
    // Index 0 of the combo box asks for all terms, matching the AND of summaryText().
    return m_scene->findNodes(
        searchTerms(), m_ui->m_matchingComboBox->currentIndex() == 0, m_ui->m_inNamesCheckBox->isChecked(),
        m_ui->m_inCommentsCheckBox->isChecked(), m_ui->m_inOptionsCheckBox->isChecked(),
        m_ui->m_inIdsCheckBox->isChecked(), m_ui->m_inColNamesCheckBox->isChecked(),
        m_ui->m_inDataCheckBox->isChecked(), m_ui->m_inputsCheckBox->isChecked(),
        m_ui->m_transformsCheckBox->isChecked(), m_ui->m_outputsCheckBox->isChecked(),
        m_ui->m_notesCheckBox->isChecked(),
        m_ui->m_caseSensitiveCheckBox->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// Shared end of a successful search. It must follow the setSelected() calls, because the zoom
// works on the selection as it then stands.
void FindItemsDialog::showSelection(const QString &message)
{
    // An empty rectangle means the whole scene.
    m_scene->update(QRectF());
    m_ui->m_resultsLabel->setText(message);
    if (m_ui->m_zoomSelectedCheckBox->isChecked())
        zoomOntoSelection(m_scene);
}

void FindItemsDialog::onSelectAll()
{
    const BusyCursor busy;
    // The old selection goes before the search, so a search without matches leaves nothing
    // selected.
    m_scene->clearSelection();
    const QList<Node *> matches = findMatches();
    const QString summary = summaryText();
    if (matches.isEmpty()) {
        m_ui->m_resultsLabel->setText(QStringLiteral("No items matching %1").arg(summary));
        return;
    }
    for (Node *node : matches)
        node->setSelected(true);
    // The summary is filled in last: it holds the user's own terms, and a typed %1 or %2 would
    // otherwise be taken for a place marker by a later arg().
    showSelection(QStringLiteral("Selected %1 item(s) matching %2").arg(matches.size()).arg(summary));
}

void FindItemsDialog::onSelectNext()
{
    selectStep(true);
}

void FindItemsDialog::onSelectPrev()
{
    selectStep(false);
}

// Selects one match and moves on from the node selected now. The position is not stored anywhere:
// it is found again from the scene's selection, so the user can click another match and step on
// from there.
void FindItemsDialog::selectStep(bool forward)
{
    const BusyCursor busy;
    // Has to be read before clearSelection(), or the starting point would be lost.
    const QList<Node *> selected = m_scene->nodes(true);
    m_scene->clearSelection();
    const QList<Node *> matches = findMatches();
    const QString summary = summaryText();
    if (matches.isEmpty()) {
        m_ui->m_resultsLabel->setText(QStringLiteral("No items matching %1").arg(summary));
        return;
    }
    const int count = matches.size();
    // Start for the case that none or several nodes are selected, or that the single one is not a
    // match: the first match going forward, the last going back.
    int index = forward ? 0 : count - 1;
    if (selected.size() == 1) {
        const int position = forward ? matches.indexOf(selected.first()) : matches.lastIndexOf(selected.first());
        // Steps wrap at both ends. With 3 matches, going forward from position 2 gives (2 + 1) % 3
        // = 0, and going back from 0 gives 2. A position of -1 keeps the start chosen above.
        if (position >= 0)
            index = forward ? (position + 1) % count : (position == 0 ? count - 1 : position - 1);
    }
    matches.at(index)->setSelected(true);
    // Counted from 1 for the reader, so index 0 of 3 shows as item 1 of 3.
    showSelection(QStringLiteral("Selected item %1 of %2 item(s) matching %3").arg(index + 1).arg(count).arg(summary));
}

// Brings buttons, combo box and label in line with the controls. It overwrites the label, so the
// result of the last search disappears as soon as the terms or a connected box change.
void FindItemsDialog::onUpdateButtons()
{
    const int terms = searchTerms().size();
    auto anyChecked = [](const QList<QCheckBox *> &boxes) {
        return std::any_of(boxes.cbegin(), boxes.cend(), [](const QCheckBox *box) { return box->isChecked(); });
    };
    const bool anyIn = anyChecked(inBoxes());
    const bool anyOf = anyChecked(ofBoxes());
    // The buttons are the only guard: the select slots themselves do not check for missing terms
    // or unchecked boxes.
    const bool canSearch = terms > 0 && anyIn && anyOf;
    m_selectAllButton->setEnabled(canSearch);
    m_selectNextButton->setEnabled(canSearch);
    m_selectPrevButton->setEnabled(canSearch);
    // With a single term AND and OR mean the same, so the choice is hidden, but its index is kept
    // and still saved.
    m_ui->m_matchingComboBox->setVisible(terms >= 2);
    QString text;
    // Names the first thing that is missing, in the order terms, fields, item types, so the user
    // is led through them one by one.
    if (terms == 0)
        text = QStringLiteral("Type one or more search terms");
    else if (!anyIn)
        text = QStringLiteral("Choose what to search in");
    else if (!anyOf)
        text = QStringLiteral("Choose type(s) of item to search");
    else
        text = QStringLiteral("Find items matching %1").arg(summaryText());
    m_ui->m_resultsLabel->setText(text);
}
