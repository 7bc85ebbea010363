#pragma once

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <type_traits>

namespace ToolKit {

// Writes a value the way the self-tests' failure details show it: texts as
// they are, numbers in decimal, lists in square brackets with ", " between
// their elements and texts inside them in double quotes (["a.txt", "b"]),
// sizes, points and rectangles of decimals as (1080.0, 1920.0), a whole-number
// pair (QSize) as (640, 360),
// an absent optional as nil and a present one as Optional(…). A type of a
// tool's own is written by a describe(value) function found beside the type.
struct ValueText {
    template <typename T>
    static QString of(const T& value)
    {
        if constexpr (std::is_same_v<T, QString>)
            return value;
        else
            return nested(value);
    }

    // The form a value takes inside a list or an optional: texts quoted.
    template <typename T>
    static QString nested(const T& value)
    {
        if constexpr (std::is_same_v<T, QString>) {
            return quoted(value);
        } else if constexpr (std::is_same_v<T, bool>) {
            return value ? QStringLiteral("true") : QStringLiteral("false");
        } else if constexpr (std::is_integral_v<T>) {
            return QString::number(value);
        } else if constexpr (std::is_floating_point_v<T>) {
            return decimal(value);
        } else if constexpr (std::is_same_v<T, QSizeF>) {
            return QStringLiteral("(%1, %2)").arg(decimal(value.width()), decimal(value.height()));
        } else if constexpr (std::is_same_v<T, QPointF>) {
            return QStringLiteral("(%1, %2)").arg(decimal(value.x()), decimal(value.y()));
        } else if constexpr (std::is_same_v<T, QRectF>) {
            return QStringLiteral("(%1, %2, %3, %4)")
                .arg(decimal(value.x()), decimal(value.y()), decimal(value.width()), decimal(value.height()));
        } else if constexpr (std::is_same_v<T, QSize>) {
            // A pair of whole numbers: (640, 360).
            return QStringLiteral("(%1, %2)").arg(value.width()).arg(value.height());
        } else if constexpr (std::is_same_v<T, QDateTime>) {
            return value.toUTC().toString(Qt::ISODate);
        } else if constexpr (std::is_same_v<T, QStringList>) {
            return list(value);
        } else if constexpr (requires { typename T::value_type; requires std::same_as<T, QList<typename T::value_type>>; }) {
            return list(value);
        } else if constexpr (requires { typename T::value_type; requires std::same_as<T, std::optional<typename T::value_type>>; }) {
            return value ? QStringLiteral("Optional(") + nested(*value) + QLatin1Char(')') : QStringLiteral("nil");
        } else {
            return describe(value);
        }
    }

    static QString quoted(const QString& text)
    {
        QString escaped = text;
        escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        escaped.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        return QLatin1Char('"') + escaped + QLatin1Char('"');
    }

    // The shortest decimal that reads back as the same number, with ".0" for whole ones.
    static QString decimal(double value)
    {
        if (value == static_cast<double>(static_cast<qint64>(value)) && value > -1e15 && value < 1e15)
            return QString::number(static_cast<qint64>(value)) + QStringLiteral(".0");
        QString text = QString::number(value, 'g', 17);
        for (int precision = 1; precision <= 17; ++precision) {
            const QString shorter = QString::number(value, 'g', precision);
            if (shorter.toDouble() == value) {
                text = shorter;
                break;
            }
        }
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
            text += QStringLiteral(".0");
        return text;
    }

private:
    template <typename List>
    static QString list(const List& values)
    {
        QStringList parts;
        for (const auto& value : values)
            parts.append(nested(value));
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
};

} // namespace ToolKit
