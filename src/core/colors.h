#pragma once

#include <QColor>

#include <functional>

class Settings;

// Colours, gradient strength and arrow thickness of the graph for each colour scheme.
// The preferences preview derives from it and answers the "current" questions itself.
class Colors
{
public:
    // The store is fetched at each use: the application may replace it while running.
    explicit Colors(const std::function<Settings *()> &settingsSource);
    virtual ~Colors();

    virtual QColor color(int scheme, int role) const;
    virtual QColor color(int role) const;
    virtual QColor customColor(int role) const;
    virtual void setCustomColor(int role, const QColor &color);
    virtual int gradientEffect(int scheme) const;
    virtual int gradientEffect() const;
    virtual int customGradientEffect() const;
    virtual void setCustomGradientEffect(int value);
    virtual double connectionThickness(int scheme) const;
    virtual double connectionThickness() const;
    virtual double customConnectionThickness() const;
    virtual void setCustomConnectionThickness(double value);

    static QColor builtInColor(int scheme, int role);

protected:
    Settings *settings() const;

private:
    std::function<Settings *()> m_settingsSource;
};
