#include "app/MainLoop.h"
#include "model/Mixer.h"

namespace mixchart {

namespace {

void drawOrderScreen(Console& console) {
    console.clearScreen();
    console.printLine("THE ORDER OF THE SPUR = M+N, WHERE +/-N*(Fspur)-/+M*(Flo)=Fout");
    console.printLine("THE PERMISSABLE RANGE OF THE ORDER IS 2 MIN AND 20 MAX");
    console.printLine("        ENTER ONLY A WHOLE NUMBER");
    console.printLine();
}

}  // namespace

// A minimum below 2 redraws the screen, a maximum above 20 is asked again, and a range that does
// not increase is refused with a message and a key wait.
void runOrderEntry(ProgramState& state, Console& console) {
    for (;;) {
        drawOrderScreen(console);
        const float minOrder = console.inputNumber("        MINIMUM ORDER SPUR=?", QuestionMark::yes);
        if (minOrder < 2) continue;
        float maxOrder = 0;
        do {
            maxOrder = console.inputNumber("        MAXIMUM ORDER SPUR=?", QuestionMark::yes);
        } while (maxOrder > 20);
        if (minOrder < maxOrder) {
            chooseOrders(state, minOrder, maxOrder);
            return;
        }
        console.printLine("THE MINIMUM ORDER MUST BE LESS THAN THE MAXIMUM ORDER");
        console.printLine("PRESS ANY KEY TO CONTINUE...");
        console.waitForKey();
    }
}

}  // namespace mixchart
