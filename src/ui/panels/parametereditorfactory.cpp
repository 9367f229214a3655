/*
 * Maps a parameter's kind to the widget that edits it, in one switch that hands the same parent
 * and parameter to whichever constructor it picks. Nothing is cached or shared between calls, so
 * asking twice for one parameter gives two separate editors. Kinds that differ in meaning but are
 * edited alike share a widget, and a kind without a case falls through to the summary row.
 */
#include "ui/panels/parametereditorfactory.h"

#include "transform/parameter.h"
#include "ui/panels/parametersummarywidget.h"
#include "ui/parameters/boolparameterwidget.h"
#include "ui/parameters/charparameterwidget.h"
#include "ui/parameters/dateparameterwidget.h"
#include "ui/parameters/filtercolumnsparameterwidget.h"
#include "ui/parameters/ifparameterwidget.h"
#include "ui/parameters/intparameterwidget.h"
#include "ui/parameters/labelparameterwidget.h"
#include "ui/parameters/localeparameterwidget.h"
#include "ui/parameters/longtextparameterwidget.h"
#include "ui/parameters/multiplecolumnsparameterwidget.h"
#include "ui/parameters/realparameterwidget.h"
#include "ui/parameters/renamecolumnsparameterwidget.h"
#include "ui/parameters/reordercolumnsparameterwidget.h"
#include "ui/parameters/replacetermsparameterwidget.h"
#include "ui/parameters/scriptparameterwidget.h"
#include "ui/parameters/selectionparameterwidget.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"
#include "ui/parameters/sortcolumnsparameterwidget.h"
#include "ui/parameters/splitrowsparameterwidget.h"
#include "ui/parameters/textparameterwidget.h"
#include "ui/parameters/uniqueparameterwidget.h"
#include "ui/parameters/verifyrulesparameterwidget.h"

// The parameter is dereferenced at once to read its kind, so it must not be null. The kind is read
// only here: if it could change later, the editor would have to be created anew.
QWidget *createParameterEditor(QWidget *parent, Parameter *parameter)
{
    // There is no default label, which lets compilers that check enum switches point out a newly
    // added kind. Without a case such a kind still gets a widget, but not an editor of its own.
    switch (parameter->kind()) {
    case ParameterKind::SingleColumn:
        return new SingleColumnFilteredParameterWidget(parent, parameter);
    case ParameterKind::Bool:
        return new BoolParameterWidget(parent, parameter);
    case ParameterKind::Selection:
        return new SelectionParameterWidget(parent, parameter);
    case ParameterKind::Text:
        return new TextParameterWidget(parent, parameter);
    case ParameterKind::Int:
        return new IntParameterWidget(parent, parameter);
    case ParameterKind::Char:
        return new CharParameterWidget(parent, parameter);
    case ParameterKind::Real:
        return new RealParameterWidget(parent, parameter);
    case ParameterKind::LongText:
        return new LongTextParameterWidget(parent, parameter);
    case ParameterKind::Label:
        return new LabelParameterWidget(parent, parameter);
    case ParameterKind::Date:
        return new DateParameterWidget(parent, parameter);
    case ParameterKind::Locale:
        return new LocaleParameterWidget(parent, parameter);
    case ParameterKind::FilterColumns:
        return new FilterColumnsParameterWidget(parent, parameter);
    case ParameterKind::RenameColumns:
        return new RenameColumnsParameterWidget(parent, parameter);
    case ParameterKind::SplitRows:
        return new SplitRowsParameterWidget(parent, parameter);
    case ParameterKind::ReplaceTerms:
        return new ReplaceTermsParameterWidget(parent, parameter);
    // Both kinds get the same widget class. It receives the parameter itself, so it can still tell
    // the two apart by kind.
    case ParameterKind::MultipleColumns:
    case ParameterKind::RemoveColumns:
        return new MultipleColumnsParameterWidget(parent, parameter);
    // Sorting and pivoting share one editor too, so a change to that widget affects both kinds.
    case ParameterKind::SortColumns:
    case ParameterKind::PivotColumns:
        return new SortColumnsParameterWidget(parent, parameter);
    case ParameterKind::ReorderColumns:
        return new ReorderColumnsParameterWidget(parent, parameter);
    case ParameterKind::VerifyRules:
        return new VerifyRulesParameterWidget(parent, parameter);
    case ParameterKind::IfRules:
        return new IfParameterWidget(parent, parameter);
    case ParameterKind::Script:
        return new ScriptParameterWidget(parent, parameter);
    // The widget's name differs from the kind here, so searching for the kind's name will not find
    // its editor class.
    case ParameterKind::ColumnOptions:
        return new UniqueParameterWidget(parent, parameter);
    }
    // Reached only when no case matched, since every case returns. A new kind therefore shows up
    // as a summary row until it is given a case above.
    return new ParameterSummaryWidget(parent, parameter);
}
