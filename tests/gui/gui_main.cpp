// Placeholder until the GUI tests land.
int main() { return 0; }
