/*
 * Hooks one slot to the parameterless signals of a watched object and asks Qt on each delivery
 * which signal arrived. Each hit updates a tally by name and a log of arrivals together.
 * Connections are made once, in the constructor, so earlier signals are missed.
 */
#pragma once

// Counts every change signal a model sends, by signal name.

#include <QMetaMethod>
#include <QObject>
#include <map>
#include <string>
#include <vector>

namespace shell_test {

class SignalCounter : public QObject {
    Q_OBJECT
public:
    explicit SignalCounter(QObject* watched) {
        const QMetaObject* meta = watched->metaObject();
        // Found by its text signature, so renaming the slot means changing this string too.
        QMetaMethod hit = metaObject()->method(metaObject()->indexOfSlot("hit()"));
        // Starting at methodOffset() leaves inherited signals uncounted.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal && method.parameterCount() == 0) {
                connect(watched, method, this, hit);
            }
        }
    }

    int count(const std::string& signal) const {
        auto found = counts.find(signal);
        return found == counts.end() ? 0 : found->second;
    }
    int total() const {
        int sum = 0;
        for (const auto& [name, n] : counts) {
            sum += n;
        }
        return sum;
    }
    void reset() {
        // Connections stay, so counting resumes from zero.
        counts.clear();
        order.clear();
    }
    // Where a signal first came in the order of all signals, -1 when it never did.
    int firstAt(const std::string& signal) const {
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (order[i] == signal) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    std::map<std::string, int> counts;
    // After a, b, a: counts holds a=2, b=1, total() is 3 and firstAt("b") is 1.
    std::vector<std::string> order;

public slots:
    void hit() {
        // sender() is null outside a signal's delivery, so hit() must not be called directly.
        QMetaMethod signal = sender()->metaObject()->method(senderSignalIndex());
        std::string name = signal.name().toStdString();
        ++counts[name];
        order.push_back(name);
    }
};

}  // namespace shell_test
