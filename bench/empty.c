/* The floor of a whole run: a program that only exits. */
int main(void) { return 0; }
