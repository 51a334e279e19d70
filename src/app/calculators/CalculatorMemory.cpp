#include "app/calculators/CalculatorMemory.h"

#include "app/AppState.h"

#include <QObject>

namespace tv::app {

namespace {

// Lives as a child of the AppState, so it goes with it.
class MemoryHolder : public QObject {
public:
    explicit MemoryHolder(AppState& state) : QObject(&state)
    {
        setObjectName(QStringLiteral("calculatorMemory"));
        memory.tradeOff = ReadTradeOffData(state.DataDirectory);
    }
    CalculatorMemory memory;
};

} // namespace

CalculatorMemory& MemoryOf(AppState& state)
{
    auto* holder = state.findChild<MemoryHolder*>(QStringLiteral("calculatorMemory"),
                                                  Qt::FindDirectChildrenOnly);
    if (!holder) holder = new MemoryHolder(state);
    return holder->memory;
}

} // namespace tv::app
