int Listed();
