#pragma once

class Parameter;
class QWidget;

// Makes the editor of one transform parameter, chosen by the parameter's
// kind; the editor is also a ParameterWidget. A kind whose editor is not
// built yet gets the read-only summary row (ParameterSummaryWidget); a kind
// outside the known ones gets none (null).
QWidget *createParameterEditor(QWidget *parent, Parameter *parameter);
