#pragma once

#include <QString>
#include <QVariant>

class Parameter;
class QEvent;
class QWidget;

// A press or release of a mouse button or key, or the focus coming in: what
// an editor's widgets report as the user's interaction with it.
bool isUserInteractionEvent(const QEvent *event);

// What every editor of a transform option is besides its Qt widget: bound to
// one Parameter, committing each edit as one named undo step. An editor class
// derives from its widget first and from this second, and declares the
// signals parameterValueChanged(bool), processNow() and userInteraction() as
// its first signals: the functions moc generates for them implement the
// virtual ones below, so the interface can emit them without knowing the class.
class ParameterWidget
{
public:
    // The parameter belongs to its transform and outlives the editor; it may be null.
    explicit ParameterWidget(Parameter *parameter);
    virtual ~ParameterWidget();

    // Shows the parameter's value with the editor's signals blocked: never commits.
    virtual void refresh() = 0;
    // While true the panel waits with processing: a drop-down list is open.
    virtual bool isPopupOpen() const = 0;
    virtual void updateIcons() = 0;
    // Whether an empty value is a valid choice now (the transform names the
    // option among its optional ones): an editor that frames an empty value
    // stops asking for one.
    virtual void setValueOptional(bool optional) { Q_UNUSED(optional) }

    // Signals of the editor classes.
    virtual void parameterValueChanged(bool startTimer) = 0;
    virtual void processNow() {}
    virtual void userInteraction() = 0;

    // The editor's state in the form Parameter::setValue stores.
    virtual QVariant value() const = 0;

    Parameter *parameter() const { return m_parameter; }
    // The name the parameter is saved under, not its display label.
    QString parameterName() const;
    QString toolTip() const;

    // Stores value() in the parameter under the undo step "'<label>' change".
    void commitValue();

protected:
    // What every editor's onChanged() does: commit, then tell the panel.
    void commitAndNotify();
    // Gives the widget the parameter's tool tip, when it has one.
    void showToolTipOn(QWidget *widget) const;

private:
    Q_DISABLE_COPY_MOVE(ParameterWidget)

    Parameter *const m_parameter;
};
