// Placeholder until the settings-store editor lands.
int main() { return 1; }
