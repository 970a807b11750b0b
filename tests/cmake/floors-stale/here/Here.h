int Here();
