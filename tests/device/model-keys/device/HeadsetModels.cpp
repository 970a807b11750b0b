const ModelRow kModels[] = {
    {"alpha", {}},
    {"beta", {}},
};
