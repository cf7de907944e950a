// A program that does nothing, linked as mixchart is (a static PIE where mixchart is one): the
// floor of starting a command, which no work of the program's can go below.
int main() { return 0; }
