int Kept();
